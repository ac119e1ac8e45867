// The settings file: the version check option always, the index parameters when the user asks
// for them to be remembered. The key table decides which control each key belongs to.
#include "gui/window/TForm1.h"

#include "settings/IniStore.h"
#include "settings/ParameterKeys.h"
#include "settings/SettingsFolder.h"
#include "gui/widgets/EditBox.h"
#include "gui/widgets/FontSample.h"
#include "gui/widgets/PathField.h"
#include "gui/widgets/Spinner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>

namespace morvel {

std::string TForm1::settingsFilePath() const {
    return QFile::encodeName(SettingsFolder).toStdString() + std::string(kSettingsFileName);
}

// Reads the file into the controls. Each key's value reaches its control before the next key is
// read, and a check box whose state changes runs its handler then, with the values loaded so
// far; those handlers may change other controls, which the next key then starts from.
void TForm1::LoadSettings() {
    SettingsFolder = QFile::decodeName(QByteArray::fromStdString(
        morvel::SettingsFolder(QFile::encodeName(m_executableFolder).toStdString())));
    const IniStore store(settingsFilePath());
    CheckBox8->setChecked(store.readBool(kOptionsSection, kCheckForUpdatesKey, true));
    CheckBox9->setChecked(store.sectionExists(kParametersSection));
    if (!CheckBox9->isChecked())
        return;
    IndexParameters parameters = readIndexParameters();
    const GridMaxima maxima{Edit3->maximum(), Edit4->maximum()};
    ReadParameters(store, parameters, maxima,
                   [this](const ParameterKey&, IndexParameters& loadedSoFar) {
                       showIndexParameters(loadedSoFar);
                       loadedSoFar = readIndexParameters();
                   });
}

// The option always; the parameters when they are to be remembered, otherwise none at all. The
// file is replaced as a whole, so a failed save leaves the previous one as it was.
void TForm1::SaveSettings() {
    IniStore store(settingsFilePath());
    store.writeBool(kOptionsSection, kCheckForUpdatesKey, CheckBox8->isChecked());
    if (CheckBox9->isChecked())
        WriteParameters(store, readIndexParameters());
    else
        store.eraseSection(kParametersSection);
    store.save();
}

// Puts the parameters into the controls, the inverse of readIndexParameters (the JPEG quality
// aside, which is not a setting). Spinners, lists, boxes, the colour and the fonts run no
// handler; the check boxes come last, so that what their handlers do to other controls stays.
void TForm1::showIndexParameters(const IndexParameters& parameters) {
    Edit1->setValue(parameters.cellWidth);
    Edit2->setValue(parameters.cellHeight);
    Edit3->setValue(parameters.columns);
    Edit4->setValue(parameters.rows);
    Edit5->setValue(parameters.margin);
    Label7->setFontSpec(parameters.infoFont);
    ComboBox2->setCurrentIndex(static_cast<int>(parameters.infoAlignment));
    setBackgroundColour(parameters.backgroundColor);
    Edit7->setPath(parameters.backgroundFile);
    ComboBox1->setCurrentIndex(static_cast<int>(parameters.backgroundLayout));
    Edit8->setText(parameters.titleText);
    ComboBox4->setCurrentIndex(static_cast<int>(parameters.titlePosition));
    ComboBox3->setCurrentIndex(static_cast<int>(parameters.titleAlignment));
    Label12->setFontSpec(parameters.titleFont);

    CheckBox6->setChecked(parameters.enlargeSmall);
    CheckBox1->setChecked(parameters.addInfo);
    CheckBox2->setChecked(parameters.infoName);
    CheckBox3->setChecked(parameters.infoDimensions);
    CheckBox4->setChecked(parameters.infoSize);
    CheckBox5->setChecked(parameters.useBackgroundFile);
    CheckBox7->setChecked(parameters.addTitle);
}

} // namespace morvel
