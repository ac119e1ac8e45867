#pragma once

#include "gui/dialogs/ErrorGuard.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <string>

class QMenu;
class QPushButton;

namespace morvel {

class Dialogs;
class ParameterPanel;

// The presets of the "Inne" tab: a menu on its button that applies a preset to the tabs, saves
// the tabs' parameters as a preset of the user's, and deletes one. The menu is made afresh each
// time it opens, from the built-in presets and the preset folder.
class PresetCommands : public QObject {
    Q_OBJECT
public:
    PresetCommands(ErrorGuard guard, Dialogs& dialogs, ParameterPanel& panel, QPushButton& button,
                   QWidget* window);

    // The folder of the settings file, known once the settings are loaded.
    void setSettingsFolder(const QString& folder);

    // A preset's parameters into the tabs. Its grid only when it has pages (a page's grid); a
    // sheet's grid follows the photo list.
    void applyPreset(const QString& name);
    // Asks for a name, and whether to replace a preset of that name, then saves.
    void saveAsPreset();
    // Asks whether to, then deletes the user's preset.
    void deletePreset(const QString& name);

signals:
    // The tabs hold a preset's parameters: the sheet is to be drawn again.
    void presetApplied();

private:
    void fillMenu();
    std::string folder() const;

    ErrorGuard m_guard;
    Dialogs& m_dialogs;
    ParameterPanel& m_panel;
    QWidget* m_window;
    QMenu* m_menu = nullptr;
    QPointer<QMenu> m_deleteMenu;
    QString m_settingsFolder;
};

} // namespace morvel
