#pragma once

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace morvel::test {

// A temporary folder for the files one test makes; removed with the test.
class PictureTestFolder {
public:
    PictureTestFolder() { EXPECT_TRUE(dir_.isValid()); }

    std::string Path(const std::string& name) const {
        return QFile::encodeName(dir_.filePath(QString::fromStdString(name))).toStdString();
    }

    // Names of the entries in the folder (hidden ones too), sorted.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        const QStringList list =
            QDir(dir_.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                           QDir::Name);
        for (const QString& name : list) {
            names.push_back(name.toStdString());
        }
        return names;
    }

private:
    QTemporaryDir dir_;
};

} // namespace morvel::test
