/*
 * Holds the index title's settings in its controls and turns the user's actions into edit signals.
 * A signal carries just the kind of edit; the values are read back from the controls through
 * writeInto. In the other direction showValues fills the text, lists and font, and showSwitches
 * then sets the check box, which the other title controls follow.
 */
#include "gui/parameters/TitleTab.h"

#include "gui/widgets/ClickSignal.h"
#include "gui/widgets/ColourPanel.h"
#include "gui/widgets/EditBox.h"
#include "gui/widgets/FontSample.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace morvel {

namespace {

// The list index is cast to TitlePosition and back, so the items must keep the order of that
// enum's values.
const char* const kPositionItems[] = {"Na górze", "Na dole"};

} // namespace

TitleTab::TitleTab(Dialogs& dialogs, FontSpec& lastFont, QWidget* parent)
    : QWidget(parent), m_dialogs(dialogs), m_lastFont(lastFont) {
    setObjectName(QStringLiteral("titlePage"));
    m_addTitle = AddCheckBox(this, "addTitle", "Dodaj tytuł", {25, 28, 81, 17}, false);
    QLabel* textLabel = AddLabel(this, "titleTextLabel", "Treść tytułu :", {112, 16});
    m_titleText = new EditBox(this);
    m_titleText->setObjectName(QStringLiteral("titleText"));
    m_titleText->setGeometry(112, 32, 121, 21);
    QLabel* positionLabel = AddLabel(this, "titlePositionLabel", "Pozycja :", {256, 16});
    m_titlePosition = AddChoice(this, "titlePosition", {256, 32}, 88, kPositionItems, 0);
    QLabel* alignmentLabel = AddLabel(this, "titleAlignmentLabel", "Wyrównanie :", {352, 16});
    m_titleAlignment = AddChoice(this, "titleAlignment", {352, 32}, 88, kAlignmentItems, 1);
    // This call also fills m_titleFont, so it must come before the group and the click connections
    // that use the pointer.
    m_fontPanel = AddFontSamplePanel(this, "titleFontPanel", "titleFont", "Czcionka tytułu",
                                     {462, 16, 69, 37}, m_titleFont);
    NameAfterLabel(textLabel, m_titleText);
    NameAfterLabel(positionLabel, m_titlePosition);
    NameAfterLabel(alignmentLabel, m_titleAlignment);
    // The master box is left out of its own group: unticking it would otherwise disable the one
    // control that can turn the title on again.
    m_titleGroup = {m_addTitle,
                    {textLabel, m_titleFont, positionLabel, alignmentLabel, m_titleText,
                     m_titlePosition, m_titleAlignment, m_fontPanel}};

    connect(m_addTitle, &QCheckBox::toggled, this, [this](bool ticked) {
        // The group switches before the edit is reported, so receivers find the controls already
        // in their new state.
        m_titleGroup.setEnabled(ticked);
        emit edited(ParameterEdit::AddTitle);
    });
    connect(m_titleText, &EditBox::left, this, [this] { emit edited(ParameterEdit::TitleText); });
    connect(m_titleText, &EditBox::characterTyped, this, &TitleTab::titleCharacterTyped);
    // activated is emitted for the user's choices alone, so the setCurrentIndex calls in
    // showValues report no edit.
    connect(m_titlePosition, &QComboBox::activated, this,
            [this] { emit edited(ParameterEdit::TitlePosition); });
    connect(m_titleAlignment, &QComboBox::activated, this,
            [this] { emit edited(ParameterEdit::TitleAlignment); });
    for (QWidget* clickable :
         {static_cast<QWidget*>(m_fontPanel), static_cast<QWidget*>(m_titleFont)}) {
        connect(ClickSignal::on(clickable, ClickSignal::Keys::SpaceAndEnter), &ClickSignal::clicked,
                this, &TitleTab::chooseTitleFont);
    }
}

std::vector<QWidget*> TitleTab::tabOrder() const {
    return {m_addTitle, m_titleText, m_titleAlignment, m_titleFont, m_titlePosition};
}

// Enter applies the text; any other character only goes into the box.
void TitleTab::titleCharacterTyped(int character) {
    if (character == EditBox::kEnterCharacter) {
        emit edited(ParameterEdit::TitleText);
    }
}

void TitleTab::chooseTitleFont() {
    if (PickFont(m_dialogs, window(), m_lastFont, *m_titleFont)) {
        emit edited(ParameterEdit::TitleFont);
    }
}

// Writes the title's fields and leaves the rest alone, so several tabs can fill one object in
// turn. The text and font are written even when the title is unticked.
void TitleTab::writeInto(SheetParameters& parameters) const {
    parameters.addTitle = m_addTitle->isChecked();
    parameters.titleText = m_titleText->text();
    parameters.titlePosition = static_cast<TitlePosition>(m_titlePosition->currentIndex());
    parameters.titleAlignment = static_cast<TextAlignment>(m_titleAlignment->currentIndex());
    parameters.titleFont = m_titleFont->fontSpec();
}

void TitleTab::showValues(const SheetParameters& parameters) {
    m_titleText->setText(parameters.titleText);
    m_titlePosition->setCurrentIndex(static_cast<int>(parameters.titlePosition));
    m_titleAlignment->setCurrentIndex(static_cast<int>(parameters.titleAlignment));
    m_titleFont->setFontSpec(parameters.titleFont);
}

// A changed tick runs the toggled handler, which reports AddTitle; an unchanged one emits nothing.
// Call it after showValues, so that whoever reads the tab on that edit gets the new text and font.
void TitleTab::showSwitches(const SheetParameters& parameters) {
    m_addTitle->setChecked(parameters.addTitle);
}

// The master is not a group member and needs its own call. Disabling it keeps its tick and emits
// no toggled, so losing the photos reports no edit here.
void TitleTab::setPhotosPresent(bool hasPhotos) {
    m_addTitle->setEnabled(hasPhotos);
    m_titleGroup.follow(hasPhotos);
}

void TitleTab::setSampleBackground(QRgb colour) {
    m_fontPanel->setColour(colour);
}

} // namespace morvel
