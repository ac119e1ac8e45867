/*
 * Fills a button's menu each time it is about to open and carries out what is picked there:
 * applying, saving or deleting a preset. Names travel as QString on the window's side and become
 * UTF-8 when passed to the preset functions. The preset folder is worked out again at each use
 * from the settings folder, so setSettingsFolder has to run before the menu is first opened.
 * Handlers run through the guard, and questions and messages go through Dialogs.
 */
#include "gui/window/PresetCommands.h"

#include "gui/dialogs/Dialogs.h"
#include "gui/parameters/ParameterPanel.h"
#include "settings/Presets.h"

#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <algorithm>

namespace morvel {

namespace {

const char* const kSaveAsText = "Zapisz bieżące jako zestaw…";
const char* const kDeleteMenuText = "Usuń zestaw";
const char* const kSaveTitle = "Zapisz zestaw parametrów";
const char* const kNameLabel = "Nazwa zestawu:";
const char* const kQuestionTitle = "Pytanie";
const char* const kReplaceQuestion = "Zestaw „%1” już istnieje. Zastąpić go?";
const char* const kDeleteQuestion = "Usunąć zestaw „%1”?";
const char* const kWrongNameTitle = "Informacja";
const char* const kWrongNameText =
    "Nazwa „%1” nie może nazwać zestawu: nie może być pusta ani dłuższa niż 100 bajtów, zawierać "
    "„/” ani zaczynać się od kropki, ani być nazwą zestawu wbudowanego.";

std::string Utf8(const QString& text) {
    return text.toStdString();
}

} // namespace

// The button is the QObject parent of this object and of the menu, so both go with it; the dialogs
// and the panel are held by reference and must outlive them.
PresetCommands::PresetCommands(ErrorGuard guard, Dialogs& dialogs, ParameterPanel& panel,
                               QPushButton& button, QWidget* window)
    : QObject(&button), m_guard(guard), m_dialogs(dialogs), m_panel(panel), m_window(window) {
    m_menu = new QMenu(&button);
    m_menu->setObjectName(QStringLiteral("presetMenu"));
    button.setMenu(m_menu);
    connect(m_menu, &QMenu::aboutToShow, this, [this] { m_guard.run([this] { fillMenu(); }); });
}

void PresetCommands::setSettingsFolder(const QString& folder) {
    m_settingsFolder = folder;
}

std::string PresetCommands::folder() const {
    return PresetFolder(QFile::encodeName(m_settingsFolder).toStdString());
}

void PresetCommands::fillMenu() {
    // At the first opening the QPointer is null and the delete does nothing.
    delete m_deleteMenu; // the menu's child, which clear() would keep
    m_menu->clear();
    for (const std::string& name : PresetNames(folder())) {
        const QString shown = QString::fromStdString(name);
        QAction* apply = m_menu->addAction(shown);
        // The name is captured by value, since the action fires long after this loop's variables
        // are gone.
        connect(apply, &QAction::triggered, this,
                [this, shown] { m_guard.run([&] { applyPreset(shown); }); });
    }
    m_menu->addSeparator();
    QAction* save = m_menu->addAction(QString::fromUtf8(kSaveAsText));
    save->setObjectName(QStringLiteral("savePresetAction"));
    m_guard.connect(save, &QAction::triggered, this, &PresetCommands::saveAsPreset);
    QMenu* remove = m_menu->addMenu(QString::fromUtf8(kDeleteMenuText));
    m_deleteMenu = remove;
    remove->setObjectName(QStringLiteral("deletePresetMenu"));
    const std::vector<std::string> own = UserPresetNames(folder());
    // Without presets of the user's own the submenu stays visible but greyed.
    remove->setEnabled(!own.empty());
    for (const std::string& name : own) {
        const QString shown = QString::fromStdString(name);
        QAction* action = remove->addAction(shown);
        connect(action, &QAction::triggered, this,
                [this, shown] { m_guard.run([&] { deletePreset(shown); }); });
    }
}

void PresetCommands::applyPreset(const QString& name) {
    // Loading comes first, so an exception here leaves the tabs untouched and presetApplied
    // unsent.
    const SheetParameters preset = LoadPreset(Utf8(name), folder());
    m_panel.applyParameters(preset, preset.pages.paged);
    emit presetApplied();
}

void PresetCommands::saveAsPreset() {
    const std::optional<QString> typed = m_dialogs.getText(
        m_window, QString::fromUtf8(kSaveTitle), QString::fromUtf8(kNameLabel), QString());
    // No value means the dialog was cancelled, which ends quietly; an empty text goes on to the
    // name check.
    if (!typed) {
        return;
    }
    // Trimmed before every later use, so " A5 " is checked, compared and saved as "A5".
    const QString name = typed->trimmed();
    if (!PresetNameProblem(Utf8(name)).empty()) {
        m_dialogs.showMessage(m_window, MessageIcon::Information,
                              QString::fromUtf8(kWrongNameTitle),
                              QString::fromUtf8(kWrongNameText).arg(name));
        return;
    }
    const std::vector<std::string> own = UserPresetNames(folder());
    // Compared byte for byte: with "Lato" saved, typing "lato" raises no question.
    const bool exists = std::ranges::find(own, Utf8(name)) != own.end();
    if (exists && !m_dialogs.askYesNo(m_window, QString::fromUtf8(kQuestionTitle),
                                      QString::fromUtf8(kReplaceQuestion).arg(name))) {
        return;
    }
    // The parameters are read only now, after the dialogs have closed.
    SavePreset(folder(), Utf8(name), m_panel.parameters());
}

void PresetCommands::deletePreset(const QString& name) {
    if (!m_dialogs.askYesNo(m_window, QString::fromUtf8(kQuestionTitle),
                            QString::fromUtf8(kDeleteQuestion).arg(name))) {
        return;
    }
    DeletePreset(folder(), Utf8(name));
}

} // namespace morvel
