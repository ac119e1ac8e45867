/*
 * Builds the captions page and carries its state to and from SheetParameters. The constructor
 * creates the controls and turns their changes into the edited signal, which says what kind of
 * edit happened; the values themselves are fetched with writeInto. State comes back in two halves:
 * showValues sets the font and the alignment without reporting an edit, while showSwitches sets
 * the ticks and reports those that change. The metadata lines are driven by a table that ties a
 * menu entry to its bool in SheetParameters.
 */
#include "gui/parameters/CaptionsTab.h"

#include "gui/widgets/ClickSignal.h"
#include "gui/widgets/ColourPanel.h"
#include "gui/widgets/FontSample.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace morvel {

namespace {

// A row is all that the constructor, writeInto and showSwitches need to handle a metadata line, so
// a further line takes a further row and its bool.
struct MetadataLineControl {
    const char* name;
    const char* caption;
    // Names a field instead of holding a value: parameters.*shown reaches it in whichever
    // SheetParameters is at hand.
    bool SheetParameters::*shown;
};

// The caption lines read from the photos' metadata, in the order the menu lists them.
constexpr MetadataLineControl kMetadataLineControls[] = {
    {"captionDate", "Data wykonania", &SheetParameters::infoDate},
    {"captionCamera", "Aparat", &SheetParameters::infoCamera},
    {"captionLens", "Obiektyw", &SheetParameters::infoLens},
    {"captionExposure", "Ekspozycja", &SheetParameters::infoExposure},
    {"captionTitle", "Tytuł lub opis", &SheetParameters::infoTitle},
    {"captionRating", "Ocena", &SheetParameters::infoRating},
};

} // namespace

CaptionsTab::CaptionsTab(Dialogs& dialogs, FontSpec& lastFont, QWidget* parent)
    : QWidget(parent), m_dialogs(dialogs), m_lastFont(lastFont) {
    setObjectName(QStringLiteral("captionsPage"));
    m_addCaptions =
        AddCheckBox(this, "addCaptions", "Dopisuj informacje", {25, 28, 117, 17}, false);
    m_captionName = AddCheckBox(this, "captionName", "Nazwa pliku", {177, 12, 97, 17}, true);
    m_captionDimensions =
        AddCheckBox(this, "captionDimensions", "Wymiary", {177, 29, 97, 17}, false);
    m_captionSize = AddCheckBox(this, "captionSize", "Rozmiar", {177, 46, 97, 17}, false);
    m_elideNames =
        AddCheckBox(this, "elideNames", "Skracaj długie nazwy", {293, 2, 200, 17}, false);
    m_metadataLines = new QToolButton(this);
    m_metadataLines->setObjectName(QStringLiteral("metadataLines"));
    m_metadataLines->setText(QStringLiteral("Dane zdjęcia"));
    m_metadataLines->setAccessibleName(m_metadataLines->text());
    m_metadataLines->setGeometry(25, 48, 117, 21);
    // A click opens the menu at once, without a separate arrow or a delay.
    m_metadataLines->setPopupMode(QToolButton::InstantPopup);
    // The button is the menu's parent because setMenu takes no ownership. The menu in turn owns
    // its actions, so the pointers kept in m_metadataActions last as long as the menu.
    auto* menu = new QMenu(m_metadataLines);
    menu->setObjectName(QStringLiteral("metadataLinesMenu"));
    for (const MetadataLineControl& control : kMetadataLineControls) {
        QAction* action = menu->addAction(QString::fromUtf8(control.caption));
        action->setObjectName(QString::fromLatin1(control.name));
        action->setCheckable(true);
        connect(action, &QAction::toggled, this,
                [this] { emit edited(ParameterEdit::CaptionLine); });
        m_metadataActions.push_back({action, control.shown});
    }
    m_metadataLines->setMenu(menu);
    // This call also sets m_captionFont, which the group and the click handlers below need.
    m_fontPanel = AddFontSamplePanel(this, "captionFontPanel", "captionFont", "Czcionka informacji",
                                     {293, 20, 69, 37}, m_captionFont);
    QLabel* alignmentLabel = AddLabel(this, "captionAlignmentLabel", "Wyrównanie :", {412, 20});
    m_captionAlignment = AddChoice(this, "captionAlignment", {410, 36}, 105, kAlignmentItems, 1);
    NameAfterLabel(alignmentLabel, m_captionAlignment);
    m_captionGroup = {m_addCaptions,
                      {m_captionName, m_captionDimensions, m_captionSize, m_elideNames,
                       m_metadataLines, m_fontPanel, m_captionFont, alignmentLabel,
                       m_captionAlignment}};

    // The dependent controls are switched before the signal goes out, so a listener finds the page
    // already in its new state.
    connect(m_addCaptions, &QCheckBox::toggled, this, [this](bool ticked) {
        m_captionGroup.setEnabled(ticked);
        emit edited(ParameterEdit::AddCaptions);
    });
    // Shortening names is reported as a CaptionLine edit too, like the metadata actions above.
    for (QCheckBox* line : {m_captionName, m_captionDimensions, m_captionSize, m_elideNames}) {
        connect(line, &QCheckBox::toggled, this,
                [this] { emit edited(ParameterEdit::CaptionLine); });
    }
    // activated fires on the user's choice alone, so setCurrentIndex in showValues reports
    // nothing.
    connect(m_captionAlignment, &QComboBox::activated, this,
            [this] { emit edited(ParameterEdit::CaptionAlignment); });
    // The panel and the sample both open the dialog, though tabOrder lists only the sample.
    for (QWidget* clickable :
         {static_cast<QWidget*>(m_fontPanel), static_cast<QWidget*>(m_captionFont)}) {
        connect(ClickSignal::on(clickable, ClickSignal::Keys::SpaceAndEnter), &ClickSignal::clicked,
                this, &CaptionsTab::chooseCaptionFont);
    }
}

std::vector<QWidget*> CaptionsTab::tabOrder() const {
    return {m_addCaptions, m_metadataLines, m_captionName, m_captionDimensions,
            m_captionSize, m_elideNames,    m_captionFont, m_captionAlignment};
}

// Reports an edit only when PickFont returns true. m_lastFont is a reference, so the object behind
// it must outlive the tab.
void CaptionsTab::chooseCaptionFont() {
    if (PickFont(m_dialogs, window(), m_lastFont, *m_captionFont)) {
        emit edited(ParameterEdit::CaptionFont);
    }
}

void CaptionsTab::writeInto(SheetParameters& parameters) const {
    parameters.addCaptions = m_addCaptions->isChecked();
    parameters.infoName = m_captionName->isChecked();
    parameters.infoDimensions = m_captionDimensions->isChecked();
    parameters.infoSize = m_captionSize->isChecked();
    for (const MetadataLine& line : m_metadataActions) {
        // line.shown binds before the .* operator, so the "Data wykonania" row sets
        // parameters.infoDate.
        parameters.*line.shown = line.action->isChecked();
    }
    parameters.elideNames = m_elideNames->isChecked();
    parameters.captionFont = m_captionFont->fontSpec();
    // The list index is taken as the enum's value, so the items must stand in the order of
    // TextAlignment.
    parameters.infoAlignment = static_cast<TextAlignment>(m_captionAlignment->currentIndex());
}

void CaptionsTab::showValues(const SheetParameters& parameters) {
    m_captionFont->setFontSpec(parameters.captionFont);
    m_captionAlignment->setCurrentIndex(static_cast<int>(parameters.infoAlignment));
}

// setChecked emits toggled only on a change: ticking an unticked box reports an edit, setting the
// same state again reports none. A change of the master box also switches its dependent controls
// through the handler in the constructor.
void CaptionsTab::showSwitches(const SheetParameters& parameters) {
    m_addCaptions->setChecked(parameters.addCaptions);
    m_captionName->setChecked(parameters.infoName);
    m_captionDimensions->setChecked(parameters.infoDimensions);
    m_captionSize->setChecked(parameters.infoSize);
    for (const MetadataLine& line : m_metadataActions) {
        line.action->setChecked(parameters.*line.shown);
    }
    m_elideNames->setChecked(parameters.elideNames);
}

// The master box depends on the photos alone; the others go through the group, which was built
// around that box.
void CaptionsTab::setPhotosPresent(bool hasPhotos) {
    m_addCaptions->setEnabled(hasPhotos);
    m_captionGroup.follow(hasPhotos);
}

void CaptionsTab::setSampleBackground(QRgb colour) {
    m_fontPanel->setColour(colour);
}

} // namespace morvel
