#pragma once

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace morvel::test {

// A temporary folder for the files one test makes; removed with the test.
class PictureTestFolder {
public:
    PictureTestFolder() { EXPECT_TRUE(m_dir.isValid()); }

    std::string path(const std::string& name) const {
        return QFile::encodeName(m_dir.filePath(QString::fromStdString(name))).toStdString();
    }

    // Names of the entries in the folder (hidden ones too), sorted.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        const QStringList list =
            QDir(m_dir.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                           QDir::Name);
        for (const QString& name : list) {
            names.push_back(name.toStdString());
        }
        return names;
    }

private:
    QTemporaryDir m_dir;
};

// A fixture file of tests/data (the folder CTest passes in MORVEL_TEST_DATA).
inline std::string TestDataPath(const std::string& name) {
    const char* folder = std::getenv("MORVEL_TEST_DATA");
    EXPECT_NE(folder, nullptr) << "MORVEL_TEST_DATA is not set";
    return std::string(folder ? folder : ".") + "/" + name;
}

} // namespace morvel::test
