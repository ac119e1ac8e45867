/*
 * Builds the page for the sheet's background: its colour, an optional picture and the picture's
 * layout. The choices made here update their control and then emit edited() with the parameter
 * concerned; the values themselves are collected by writeInto(). In the other direction
 * showValues() fills in colour, path and layout, while showSwitches() sets the tick box, whose
 * toggled handler also acts on the picture controls.
 */
#include "gui/parameters/BackgroundTab.h"

#include "gui/dialogs/DialogMemory.h"
#include "gui/widgets/ClickSignal.h"
#include "gui/widgets/ColourPanel.h"
#include "gui/widgets/PathField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace morvel {

namespace {

// The position in this list is the stored value: writeInto() casts the index to BackgroundLayout
// and showValues() casts it back, so the order must match the enumeration. Inserting or moving an
// item here alone would change the meaning of existing parameters.
const char* const kLayoutItems[] = {"Kafelkowe", "Oryginalny rozmiar",
                                    "Oryginalny rozmiar (wyśrodkowane)", "Rozciągnięte",
                                    "Rozciągnięte z zachowaniem proporcji"};
const char* const kChoosePictureTip = "Wybierz plik tła";

} // namespace

BackgroundTab::BackgroundTab(Dialogs& dialogs, DialogMemory& memory, QWidget* parent)
    : QWidget(parent), m_dialogs(dialogs), m_memory(memory) {
    setObjectName(QStringLiteral("backgroundPage"));
    QLabel* colourLabel = AddLabel(this, "backgroundColourLabel", "Kolor tła : ", {39, 13});
    m_backgroundColour = new ColourPanel(this);
    m_backgroundColour->setObjectName(QStringLiteral("backgroundColour"));
    m_backgroundColour->setGeometry(39, 37, 59, 21);
    NameAfterLabel(colourLabel, m_backgroundColour);
    // Lets the Tab key and a click give the panel the focus, without which Space and Enter would
    // not reach it.
    m_backgroundColour->setFocusPolicy(Qt::StrongFocus);
    connect(ClickSignal::on(m_backgroundColour, ClickSignal::Keys::SpaceAndEnter),
            &ClickSignal::clicked, this, &BackgroundTab::chooseBackgroundColour);

    m_useBackgroundPicture =
        AddCheckBox(this, "useBackgroundPicture", "Plik tła", {172, 13, 97, 17}, false);
    m_backgroundPicture = new PathField(this);
    m_backgroundPicture->setObjectName(QStringLiteral("backgroundPicture"));
    m_backgroundPicture->setGeometry(172, 37, 121, 21);
    m_backgroundPicture->setAccessibleName(m_useBackgroundPicture->text());
    m_chooseBackgroundPicture = new QPushButton(this);
    m_chooseBackgroundPicture->setObjectName(QStringLiteral("chooseBackgroundPicture"));
    m_chooseBackgroundPicture->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    m_chooseBackgroundPicture->setGeometry(295, 34, 26, 26);
    m_chooseBackgroundPicture->setToolTip(QString::fromUtf8(kChoosePictureTip));
    // The button shows only an icon, so the tooltip's text also serves as its name for screen
    // readers.
    m_chooseBackgroundPicture->setAccessibleName(m_chooseBackgroundPicture->toolTip());
    connect(m_chooseBackgroundPicture, &QPushButton::clicked, this,
            &BackgroundTab::chooseBackgroundPicture);
    QLabel* layoutLabel = AddLabel(this, "backgroundLayoutLabel", "Rozłożenie : ", {370, 13});
    m_backgroundLayout = AddChoice(this, "backgroundLayout", {370, 37}, 145, kLayoutItems, 0);
    NameAfterLabel(layoutLabel, m_backgroundLayout);
    // activated is sent only when the user picks an item, so setCurrentIndex() in showValues()
    // does not cause an edited().
    connect(m_backgroundLayout, &QComboBox::activated, this,
            [this] { emit edited(ParameterEdit::BackgroundLayout); });

    m_controlsNeedingPhotos = {colourLabel, m_backgroundColour, m_useBackgroundPicture};
    m_pictureGroup = {
        m_useBackgroundPicture,
        {m_backgroundPicture, m_chooseBackgroundPicture, layoutLabel, m_backgroundLayout}};
    // Unticking forgets the chosen picture.
    connect(m_useBackgroundPicture, &QCheckBox::toggled, this, [this](bool ticked) {
        // Runs for changes by the program as well, but only when the state really changes:
        // showSwitches() turning a ticked box off clears the path and emits edited(), while
        // setting the state it already has does nothing.
        m_pictureGroup.setEnabled(ticked);
        if (!ticked) {
            m_backgroundPicture->clearPath();
        }
        emit edited(ParameterEdit::UseBackgroundPicture);
    });
}

// The tick box comes before the colour, although the colour is created first and stands to its
// left; Qt's default order would follow creation.
std::vector<QWidget*> BackgroundTab::tabOrder() const {
    return {m_useBackgroundPicture, m_backgroundColour, m_backgroundPicture,
            m_chooseBackgroundPicture, m_backgroundLayout};
}

void BackgroundTab::chooseBackgroundColour() {
    // The dialog is given the colour remembered from the last choice, not the one the panel shows.
    // A cancelled dialog leaves memory, panel and parameters as they were.
    const std::optional<QRgb> chosen = m_dialogs.getColor(window(), m_memory.colour);
    if (!chosen) {
        return;
    }
    m_memory.colour = *chosen;
    setBackgroundColour(*chosen);
    emit edited(ParameterEdit::BackgroundColour);
}

void BackgroundTab::chooseBackgroundPicture() {
    // Only the file name is forgotten, and that happens even if the dialog is then cancelled; the
    // rest of the remembered dialog state is passed on unchanged.
    m_memory.openPictures.fileName.clear();
    const QStringList chosen = RunOpenDialog(m_dialogs, window(), m_memory.openPictures);
    if (chosen.isEmpty()) {
        return;
    }
    // Only the first chosen file counts. encodeName turns it into the byte form in which paths are
    // kept in the parameters.
    m_backgroundPicture->setPath(QFile::encodeName(chosen.front()).toStdString());
    emit edited(ParameterEdit::BackgroundPicture);
}

QRgb BackgroundTab::backgroundColour() const {
    // Forces the colour to be opaque whatever alpha the panel holds: 0x00102030 is returned as
    // 0xFF102030.
    return m_backgroundColour->colour() | 0xFF000000u;
}

void BackgroundTab::setBackgroundColour(QRgb colour) {
    // Sends no edited() itself, so showValues() can use it too; chooseBackgroundColour() emits the
    // signal after calling it.
    m_backgroundColour->setColour(colour);
}

void BackgroundTab::writeInto(SheetParameters& parameters) const {
    parameters.backgroundColour = backgroundColour();
    parameters.useBackgroundFile = m_useBackgroundPicture->isChecked();
    // Written whatever the tick box says; unticking has already cleared the field through the
    // toggled handler.
    parameters.backgroundFile = m_backgroundPicture->path();
    parameters.backgroundLayout = static_cast<BackgroundLayout>(m_backgroundLayout->currentIndex());
}

void BackgroundTab::showValues(const SheetParameters& parameters) {
    setBackgroundColour(parameters.backgroundColour);
    m_backgroundPicture->setPath(parameters.backgroundFile);
    m_backgroundLayout->setCurrentIndex(static_cast<int>(parameters.backgroundLayout));
}

void BackgroundTab::showSwitches(const SheetParameters& parameters) {
    m_useBackgroundPicture->setChecked(parameters.useBackgroundFile);
}

void BackgroundTab::setPhotosPresent(bool hasPhotos) {
    // The tick box is in this list and also heads the picture group, so it gets its state here
    // before the group is told about the photos.
    SetEnabled(m_controlsNeedingPhotos, hasPhotos);
    m_pictureGroup.follow(hasPhotos);
}

} // namespace morvel
