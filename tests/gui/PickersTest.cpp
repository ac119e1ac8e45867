// The caption font, title font, background colour and background picture pickers, with accepted
// and cancelled dialogs.
#include "MainWindowFixture.h"

#include "gui/widgets/ColourPanel.h"
#include "gui/widgets/FontSample.h"
#include "gui/widgets/PathField.h"
#include "gui/widgets/PreviewArea.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace morvel::test {
namespace {

// Differs from a default FontSpec, so a comparison can tell an accepted font from one that never
// arrived.
FontSpec ChosenFont() {
    FontSpec font;
    font.name = QStringLiteral("Liberation Serif");
    font.size = 12;
    font.bold = true;
    font.color = qRgb(200, 30, 40);
    return font;
}

class PickersTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        // The caption and title groups stay disabled without photos, and clicks on their boxes
        // would do nothing.
        addPhotos(2);
    }

    // Clicks the box, which flips it; it ends up ticked only if it was off before. The page is
    // raised first to make the box visible.
    void tick(int tab, QCheckBox* master) {
        window->PageControl1->setCurrentIndex(tab);
        clickOn(master);
    }
};

TEST_F(PickersTest, AnAcceptedCaptionFontGoesToTheSampleAndRecomposes) {
    tick(1, window->CheckBox1);
    dialogs->fontAnswers = {ChosenFont()};
    EXPECT_TRUE(recomposes([&] { clickOn(window->Label7); }));
    ASSERT_EQ(dialogs->fontRequests.size(), 1u) << "one click opens the dialog once";
    // Nothing has been chosen yet, so the dialog opens with the default font.
    EXPECT_EQ(dialogs->fontRequests[0], FontSpec{});
    EXPECT_EQ(window->Label7->fontSpec(), ChosenFont());
    EXPECT_EQ(window->readIndexParameters().infoFont, ChosenFont());
}

TEST_F(PickersTest, ACaptionFontWithNoCaptionLineTickedChangesOnlyTheSample) {
    tick(1, window->CheckBox1);
    clickOn(window->CheckBox2); // "Nazwa pliku" off; "Wymiary" and "Rozmiar" are off already
    dialogs->fontAnswers = {ChosenFont()};
    // With no caption line shown, the font cannot alter the sheet, so the sketch is left alone.
    // The click lands on the panel around the sample, which opens the same dialog as the sample
    // itself.
    EXPECT_FALSE(recomposes([&] { clickOn(window->Panel2, {2, 2}); }));
    EXPECT_EQ(dialogs->fontRequests.size(), 1u);
    EXPECT_EQ(window->Label7->fontSpec(), ChosenFont());
}

TEST_F(PickersTest, ACancelledFontDialogChangesNothing) {
    tick(1, window->CheckBox1);
    dialogs->fontAnswers = {std::nullopt};
    EXPECT_FALSE(recomposes([&] { clickOn(window->Label7); }));
    EXPECT_EQ(window->Label7->fontSpec(), FontSpec{});
    // The remembered font must stay too, or the next font dialog would open with one the user had
    // turned down.
    EXPECT_EQ(window->FontDialog1, FontSpec{});
}

TEST_F(PickersTest, TheTitleFontDialogStartsWithTheLastChosenFontAndAlwaysRecomposes) {
    tick(1, window->CheckBox1);
    tick(3, window->CheckBox7);
    FontSpec titleFont = ChosenFont();
    titleFont.italic = true;
    // Used in order: the first answer goes to the caption sample, the second to the title panel.
    dialogs->fontAnswers = {ChosenFont(), titleFont};
    window->PageControl1->setCurrentIndex(1);
    clickOn(window->Label7);
    window->PageControl1->setCurrentIndex(3);
    EXPECT_TRUE(recomposes([&] { clickOn(window->Panel4, {2, 2}); }));
    ASSERT_EQ(dialogs->fontRequests.size(), 2u);
    // Both pickers share the last chosen font, so the title dialog opens with the caption's choice
    // although the title sample still had its own font.
    EXPECT_EQ(dialogs->fontRequests[1], ChosenFont());
    EXPECT_EQ(window->Label12->fontSpec(), titleFont);
    // Only the starting font is shared; the italic title font must not reach the caption sample.
    EXPECT_EQ(window->Label7->fontSpec(), ChosenFont());
}

TEST_F(PickersTest, AChosenColourColoursTheSwatchBothSamplePanelsAndTheSheet) {
    const QRgb chosen = qRgb(10, 120, 200);
    // The first click gets a colour and the second a cancel, which has to keep that colour.
    dialogs->colourAnswers = {chosen, std::nullopt};
    window->PageControl1->setCurrentIndex(2);
    EXPECT_TRUE(recomposes([&] { clickOn(window->Panel1); }));
    for (const ColourPanel* panel : {window->Panel1, window->Panel2, window->Panel4})
        EXPECT_EQ(panel->colour(), chosen);
    // Only the background behind the sample takes the new colour. The text colour belongs to the
    // font and is chosen in the font dialog.
    EXPECT_EQ(window->Label7->fontSpec().color, FontSpec{}.color) << "the sample keeps its colour";
    EXPECT_EQ(window->Image1->picture().pixel(0, 0), chosen);

    EXPECT_FALSE(recomposes([&] { clickOn(window->Panel1); })) << "cancelled";
    ASSERT_EQ(dialogs->colourRequests.size(), 2u);
    EXPECT_EQ(dialogs->colourRequests[0], kBlack);
    EXPECT_EQ(dialogs->colourRequests[1], chosen) << "opens with the last chosen colour";
    EXPECT_EQ(window->Panel1->colour(), chosen);
}

TEST_F(PickersTest, TheBackgroundPictureIsTakenByNameWithoutRecomposing) {
    tick(2, window->CheckBox5);
    // Gives the dialog an old name, so that the check for an empty one below proves it was
    // cleared.
    window->OpenPictureDialog1.fileName = pathOf(QStringLiteral("earlier.jpg"));
    const QString picture = pathOf(QStringLiteral("tło.jpg"));
    // Two names are returned, but only the first is used as the background.
    dialogs->openAnswers = {{picture, pathOf(QStringLiteral("second.jpg"))}};
    EXPECT_FALSE(recomposes([&] { clickOn(window->BitBtn8); }));
    ASSERT_EQ(dialogs->openRequests.size(), 1u);
    EXPECT_TRUE(dialogs->openRequests[0].fileName.isEmpty()) << "the name field is cleared first";
    EXPECT_EQ(window->Edit7->text(), QStringLiteral("tło.jpg"));
    // The field shows the bare name, while the tool tip and the parameters carry the full path.
    EXPECT_EQ(window->Edit7->toolTip(), picture);
    EXPECT_EQ(window->readIndexParameters().backgroundFile,
              QFile::encodeName(picture).toStdString());
}

TEST_F(PickersTest, ACancelledPictureDialogKeepsThePicture) {
    tick(2, window->CheckBox5);
    // The second answer is an empty list, which counts as a cancel.
    dialogs->openAnswers = {{pathOf(QStringLiteral("a.jpg"))}, {}};
    clickOn(window->BitBtn8);
    clickOn(window->BitBtn8);
    EXPECT_EQ(window->Edit7->text(), QStringLiteral("a.jpg"));
}

TEST_F(PickersTest, UntickingThePictureBoxForgetsThePicture) {
    tick(2, window->CheckBox5);
    dialogs->openAnswers = {{pathOf(QStringLiteral("a.jpg"))}};
    clickOn(window->BitBtn8);
    clickOn(window->CheckBox5);
    EXPECT_TRUE(window->Edit7->text().isEmpty());
    EXPECT_TRUE(window->Edit7->toolTip().isEmpty());
    // Ticking the box again must not bring the old path back, which shows that it was dropped and
    // not just hidden.
    clickOn(window->CheckBox5);
    EXPECT_TRUE(window->Edit7->text().isEmpty());
    EXPECT_TRUE(window->readIndexParameters().backgroundFile.empty());
}

} // namespace
} // namespace morvel::test
