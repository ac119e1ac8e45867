#pragma once

#include <QSize>
#include <QString>
#include <string>

namespace morvel {

class IniStore;
class ParameterPanel;

// The main window's size (logical pixels; the normal size when maximised) and state.
struct WindowShape {
    QSize size;
    bool maximised = false;
    bool operator==(const WindowShape&) const = default;
};

// The settings file and the parameter panel: the version check option always, the index
// parameters when the user asks for them to be remembered. The key table decides which
// parameter each key holds.
class SettingsSession {
public:
    // executableFolder: the settings folder of last resort.
    SettingsSession(ParameterPanel& panel, QString executableFolder, QSize firstWindowSize);

    // Reads the file into the panel. Each key's value reaches the panel before the next key is
    // read, and a check box whose state changes reports its edit then, with the values loaded so
    // far; what follows from it may change other parameters, which the next key starts from.
    void load();
    // The option always; the parameters when they are to be remembered, otherwise none at all.
    // The file is replaced as a whole, so a failed save leaves the previous one as it was.
    void save() const;

    // The window as the file remembers it (the first size when it remembers none); known once
    // loaded. The shape to save: written when it is not the first one, or when the file held one.
    const WindowShape& windowShape() const { return m_windowShape; }
    void setWindowShape(const WindowShape& shape) { m_windowShape = shape; }

    // The folder of the settings file, with a trailing "/"; known once loaded.
    const QString& settingsFolder() const { return m_settingsFolder; }

private:
    std::string settingsFilePath() const;
    void loadWindowShape(const IniStore& store);

    ParameterPanel& m_panel;
    QString m_executableFolder;
    QString m_settingsFolder;
    WindowShape m_firstShape;
    WindowShape m_windowShape;
    bool m_shapeRemembered = false; // the file held a window shape
};

} // namespace morvel
