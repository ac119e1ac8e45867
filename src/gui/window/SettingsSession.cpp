#include "gui/window/SettingsSession.h"

#include "gui/parameters/OptionsTab.h"
#include "gui/parameters/ParameterPanel.h"
#include "settings/IniStore.h"
#include "settings/ParameterKeys.h"
#include "settings/SettingsFolder.h"

#include <QFile>

namespace morvel {

SettingsSession::SettingsSession(ParameterPanel& panel, QString executableFolder)
    : m_panel(panel), m_executableFolder(std::move(executableFolder)) {}

std::string SettingsSession::settingsFilePath() const {
    return QFile::encodeName(m_settingsFolder).toStdString() + std::string(kSettingsFileName);
}

void SettingsSession::load() {
    m_settingsFolder = QFile::decodeName(QByteArray::fromStdString(
        SettingsFolder(QFile::encodeName(m_executableFolder).toStdString())));
    const IniStore store(settingsFilePath());
    OptionsTab& options = m_panel.options();
    options.setCheckForUpdates(store.readBool(kOptionsSection, kCheckForUpdatesKey, true));
    options.setRememberParameters(store.sectionExists(kParametersSection));
    if (!options.rememberParameters()) {
        return;
    }
    SheetParameters parameters = m_panel.parameters();
    ReadParameters(store, parameters, m_panel.gridMaxima(),
                   [this](const ParameterKey&, SheetParameters& loadedSoFar) {
                       m_panel.setParameters(loadedSoFar);
                       loadedSoFar = m_panel.parameters();
                   });
}

void SettingsSession::save() const {
    IniStore store(settingsFilePath());
    const OptionsTab& options = m_panel.options();
    store.writeBool(kOptionsSection, kCheckForUpdatesKey, options.checkForUpdates());
    if (options.rememberParameters()) {
        WriteParameters(store, m_panel.parameters());
    } else {
        store.eraseSection(kParametersSection);
    }
    store.save();
}

} // namespace morvel
