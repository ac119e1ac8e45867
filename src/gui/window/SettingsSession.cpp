/*
 * Moves settings between the ini file and the parameter panel, and keeps the window's shape for
 * the main window to read and set. load() must come first: it finds the settings folder, on which
 * the file path used by both load() and save() depends. Whether parameters are remembered has no
 * key of its own; the presence of their section tells it.
 */
#include "gui/window/SettingsSession.h"

#include "gui/parameters/OptionsTab.h"
#include "gui/parameters/ParameterPanel.h"
#include "settings/IniStore.h"
#include "settings/ParameterKeys.h"
#include "settings/SettingsFolder.h"

#include <QFile>
#include <algorithm>

namespace morvel {

// m_windowShape copies m_firstShape, so m_firstShape must stay declared before it in the class.
SettingsSession::SettingsSession(ParameterPanel& panel, QString executableFolder,
                                 QSize firstWindowSize)
    : m_panel(panel),
      m_executableFolder(std::move(executableFolder)), m_firstShape{firstWindowSize, false},
      m_windowShape(m_firstShape) {}

std::string SettingsSession::settingsFilePath() const {
    return QFile::encodeName(m_settingsFolder).toStdString() + std::string(kSettingsFileName);
}

void SettingsSession::load() {
    // The folder has to be set before the store is opened, as settingsFilePath() is built from it.
    m_settingsFolder = QFile::decodeName(QByteArray::fromStdString(
        SettingsFolder(QFile::encodeName(m_executableFolder).toStdString())));
    const IniStore store(settingsFilePath());
    OptionsTab& options = m_panel.options();
    options.setCheckForUpdates(store.readBool(kOptionsSection, kCheckForUpdatesKey, true));
    loadWindowShape(store);
    options.setRememberParameters(store.sectionExists(kParametersSection));
    if (!options.rememberParameters()) {
        return;
    }
    m_panel.loadParameters(store);
}

// A size below the first one is taken as the first; a missing side keeps the first.
void SettingsSession::loadWindowShape(const IniStore& store) {
    const QSize first = m_firstShape.size;
    const int width = store.readInteger(kOptionsSection, kWindowWidthKey, -1);
    const int height = store.readInteger(kOptionsSection, kWindowHeightKey, -1);
    const int maximised = store.readInteger(kOptionsSection, kWindowMaximisedKey, -1);
    // Here -1 marks a missing key, and a stored maximised of 0 still counts as remembered. With a
    // first size of 800x600, a file holding only width 1000 gives 1000x600.
    m_shapeRemembered = width >= 0 || height >= 0 || maximised >= 0;
    m_windowShape.size = QSize(std::max(width, first.width()), std::max(height, first.height()));
    m_windowShape.maximised = maximised > 0;
}

void SettingsSession::save() const {
    IniStore store(settingsFilePath());
    const OptionsTab& options = m_panel.options();
    store.writeBool(kOptionsSection, kCheckForUpdatesKey, options.checkForUpdates());
    // A window put back to its first shape must still overwrite a remembered larger one.
    if (m_shapeRemembered || m_windowShape != m_firstShape) {
        store.writeInteger(kOptionsSection, kWindowWidthKey, m_windowShape.size.width());
        store.writeInteger(kOptionsSection, kWindowHeightKey, m_windowShape.size.height());
        store.writeBool(kOptionsSection, kWindowMaximisedKey, m_windowShape.maximised);
    }
    if (options.rememberParameters()) {
        WriteParameters(store, m_panel.parameters());
    } else {
        // Removing the section is what makes the next load() find the check box off.
        store.eraseSection(kParametersSection);
    }
    store.save();
}

} // namespace morvel
