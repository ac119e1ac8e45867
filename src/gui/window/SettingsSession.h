#pragma once

#include <QString>
#include <string>

namespace morvel {

class ParameterPanel;

// The settings file and the parameter panel: the version check option always, the index
// parameters when the user asks for them to be remembered. The key table decides which
// parameter each key holds.
class SettingsSession {
public:
    // executableFolder: the settings folder of last resort.
    SettingsSession(ParameterPanel& panel, QString executableFolder);

    // Reads the file into the panel. Each key's value reaches the panel before the next key is
    // read, and a check box whose state changes reports its edit then, with the values loaded so
    // far; what follows from it may change other parameters, which the next key starts from.
    void load();
    // The option always; the parameters when they are to be remembered, otherwise none at all.
    // The file is replaced as a whole, so a failed save leaves the previous one as it was.
    void save() const;

    // The folder of the settings file, with a trailing "/"; known once loaded.
    const QString& settingsFolder() const { return m_settingsFolder; }

private:
    std::string settingsFilePath() const;

    ParameterPanel& m_panel;
    QString m_executableFolder;
    QString m_settingsFolder;
};

} // namespace morvel
