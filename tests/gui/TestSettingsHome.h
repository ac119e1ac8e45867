#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace morvel::test {

// Points XDG_CONFIG_HOME, under which the program keeps its settings, at a fresh temporary folder
// for as long as it lives, so that no test reads or writes the user's own settings. The previous
// value comes back afterwards.
class TestSettingsHome {
public:
    TestSettingsHome()
        : m_hadPrevious(qEnvironmentVariableIsSet(kVariable)), m_previous(qgetenv(kVariable)) {
        qputenv(kVariable, QFile::encodeName(m_folder.path()));
    }
    ~TestSettingsHome() {
        if (m_hadPrevious) {
            qputenv(kVariable, m_previous);
        } else {
            qunsetenv(kVariable);
        }
    }
    TestSettingsHome(const TestSettingsHome&) = delete;
    TestSettingsHome& operator=(const TestSettingsHome&) = delete;

    bool isValid() const { return m_folder.isValid(); }
    QString path() const { return m_folder.path(); }
    QString programFolder() const { return m_folder.filePath(QStringLiteral("Morvel")); }
    QString settingsFilePath() const {
        return m_folder.filePath(QStringLiteral("Morvel/morvel.ini"));
    }

    // Writes the settings file as it is given, creating its folder.
    bool writeSettingsFile(const QByteArray& bytes) const {
        QFile file(settingsFilePath());
        return QDir().mkpath(programFolder()) && file.open(QIODevice::WriteOnly) &&
               file.write(bytes) == bytes.size();
    }

private:
    static constexpr const char* kVariable = "XDG_CONFIG_HOME";
    QTemporaryDir m_folder;
    bool m_hadPrevious;
    QByteArray m_previous;
};

} // namespace morvel::test
