// The caption font, title font, background colour and background picture pickers, with accepted
// and cancelled dialogs.
#include "MainWindowFixture.h"

#include "gui/parameters/ParameterPanel.h"
#include "gui/widgets/ColourPanel.h"
#include "gui/widgets/FontSample.h"
#include "gui/widgets/PathField.h"
#include "gui/widgets/PreviewArea.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <ostream>

namespace morvel::test {
namespace {

// The answer the tests queue for the font dialog. It has to differ from FontSpec{}, or an accepted
// dialog could not be told from a cancelled one.
FontSpec ChosenFont() {
    FontSpec font;
    font.name = QStringLiteral("Liberation Serif");
    font.size = 12;
    font.bold = true;
    font.colour = qRgb(200, 30, 40);
    return font;
}

// Every test starts with two photos added. The dialogs are answered from queues filled in advance,
// and the requests they record show how often each was opened and with what starting value.
class PickersTest : public MainWindowFixture {
protected:
    void SetUp() override {
        // The override replaces the base set-up, so it has to be called explicitly, and before
        // photos are added to the window.
        MainWindowFixture::SetUp();
        addPhotos(2);
    }

    void showTab(ParameterPanel::Tab tab) const {
        control<QTabWidget>("parameterTabs")->setCurrentIndex(tab);
    }

    // Shows the master's tab and ticks it (or unticks it when it is ticked).
    void tick(ParameterPanel::Tab tab, const char* master) {
        // A tab widget hides the pages that are not current, so the page comes to the front before
        // its box is clicked.
        showTab(tab);
        clickOn(control<QCheckBox>(master));
    }
};

TEST_F(PickersTest, AnAcceptedCaptionFontGoesToTheSampleAndRecomposes) {
    tick(ParameterPanel::Captions, "addCaptions");
    dialogs->fontAnswers = {ChosenFont()};
    EXPECT_TRUE(recomposes([&] { clickOn(control<FontSample>("captionFont")); }));
    ASSERT_EQ(dialogs->fontRequests.size(), 1u) << "one click opens the dialog once";
    // Nothing has been chosen yet, so the dialog starts from the default font.
    EXPECT_EQ(dialogs->fontRequests[0], FontSpec{});
    EXPECT_EQ(control<FontSample>("captionFont")->fontSpec(), ChosenFont());
    EXPECT_EQ(window->sheetParameters().captionFont, ChosenFont());
}

// With no caption line drawn, the font cannot alter the sheet: the sample takes it, but nothing is
// recomposed. The click lands near the corner of the panel around the sample, which opens the
// dialog as well.
TEST_F(PickersTest, ACaptionFontWithNoCaptionLineTickedChangesOnlyTheSample) {
    tick(ParameterPanel::Captions, "addCaptions");
    clickOn(control<QCheckBox>(
        "captionName")); // "Nazwa pliku" off; "Wymiary" and "Rozmiar" are off already
    dialogs->fontAnswers = {ChosenFont()};
    EXPECT_FALSE(recomposes([&] { clickOn(control<ColourPanel>("captionFontPanel"), {2, 2}); }));
    EXPECT_EQ(dialogs->fontRequests.size(), 1u);
    EXPECT_EQ(control<FontSample>("captionFont")->fontSpec(), ChosenFont());
}

TEST_F(PickersTest, ACancelledFontDialogChangesNothing) {
    tick(ParameterPanel::Captions, "addCaptions");
    // An empty optional is the cancelled dialog; a FontSpec would be an accepted one.
    dialogs->fontAnswers = {std::nullopt};
    EXPECT_FALSE(recomposes([&] { clickOn(control<FontSample>("captionFont")); }));
    EXPECT_EQ(control<FontSample>("captionFont")->fontSpec(), FontSpec{});
    // The remembered font stays at its default too, so a later dialog would not start from a
    // cancelled choice.
    EXPECT_EQ(window->dialogMemory().font, FontSpec{});
}

// The two font pickers share one remembered font: the title's dialog opens with the caption's
// choice, not with the title sample's own font. The italic flag is the one difference between the
// two answers, and it shows that each sample keeps its own.
TEST_F(PickersTest, TheTitleFontDialogStartsWithTheLastChosenFontAndAlwaysRecomposes) {
    tick(ParameterPanel::Captions, "addCaptions");
    tick(ParameterPanel::Title, "addTitle");
    FontSpec titleFont = ChosenFont();
    titleFont.italic = true;
    dialogs->fontAnswers = {ChosenFont(), titleFont};
    // Ticking the title box left the title tab in front, so the caption tab is brought back before
    // its sample is clicked.
    showTab(ParameterPanel::Captions);
    clickOn(control<FontSample>("captionFont"));
    showTab(ParameterPanel::Title);
    EXPECT_TRUE(recomposes([&] { clickOn(control<ColourPanel>("titleFontPanel"), {2, 2}); }));
    ASSERT_EQ(dialogs->fontRequests.size(), 2u);
    EXPECT_EQ(dialogs->fontRequests[1], ChosenFont());
    EXPECT_EQ(control<FontSample>("titleFont")->fontSpec(), titleFont);
    EXPECT_EQ(control<FontSample>("captionFont")->fontSpec(), ChosenFont());
}

TEST_F(PickersTest, AChosenColourColoursTheSwatchBothSamplePanelsAndTheSheet) {
    const QRgb chosen = qRgb(10, 120, 200);
    // Answers are used in order: the first click accepts the colour, the second is cancelled.
    dialogs->colourAnswers = {chosen, std::nullopt};
    showTab(ParameterPanel::Background);
    EXPECT_TRUE(recomposes([&] { clickOn(control<ColourPanel>("backgroundColour")); }));
    // One background colour feeds three panels, so the font samples are seen against the colour of
    // the sheet.
    for (const char* panel : {"backgroundColour", "captionFontPanel", "titleFontPanel"}) {
        EXPECT_EQ(control<ColourPanel>(panel)->colour(), chosen) << panel;
    }
    EXPECT_EQ(control<FontSample>("captionFont")->fontSpec().colour, FontSpec{}.colour)
        << "the sample keeps its colour";
    // The corner pixel is taken as background; qRgb sets full alpha, so the comparison also
    // requires an opaque pixel.
    EXPECT_EQ(control<PreviewArea>("preview")->picture().pixel(0, 0), chosen);

    EXPECT_FALSE(recomposes([&] { clickOn(control<ColourPanel>("backgroundColour")); }))
        << "cancelled";
    ASSERT_EQ(dialogs->colourRequests.size(), 2u);
    EXPECT_EQ(dialogs->colourRequests[0], kBlack);
    EXPECT_EQ(dialogs->colourRequests[1], chosen) << "opens with the last chosen colour";
    EXPECT_EQ(control<ColourPanel>("backgroundColour")->colour(), chosen);
}

TEST_F(PickersTest, TheBackgroundPictureIsTakenByNameWithoutRecomposing) {
    tick(ParameterPanel::Background, "useBackgroundPicture");
    // A name is planted first, since the check that the request's name is empty would otherwise
    // pass even if nothing cleared it.
    window->dialogMemory().openPictures.fileName = pathOf(QStringLiteral("earlier.jpg"));
    const QString picture = pathOf(QStringLiteral("tło.jpg"));
    // One answer holding two files: the first is taken and the second is ignored.
    dialogs->openAnswers = {{picture, pathOf(QStringLiteral("second.jpg"))}};
    EXPECT_FALSE(recomposes([&] { clickOn(control<QPushButton>("chooseBackgroundPicture")); }));
    ASSERT_EQ(dialogs->openRequests.size(), 1u);
    EXPECT_TRUE(dialogs->openRequests[0].fileName.isEmpty()) << "the name field is cleared first";
    EXPECT_EQ(control<PathField>("backgroundPicture")->text(), QStringLiteral("tło.jpg"));
    // The field shows just the name while the tool tip keeps the full path; the sheet parameters
    // hold that same path as encoded bytes, which the non-ASCII letter in the name puts to the
    // test.
    EXPECT_EQ(control<PathField>("backgroundPicture")->toolTip(), picture);
    EXPECT_EQ(window->sheetParameters().backgroundFile, QFile::encodeName(picture).toStdString());
}

TEST_F(PickersTest, ACancelledPictureDialogKeepsThePicture) {
    tick(ParameterPanel::Background, "useBackgroundPicture");
    // The second answer is an empty list, which is how a cancelled file dialog looks.
    dialogs->openAnswers = {{pathOf(QStringLiteral("a.jpg"))}, {}};
    clickOn(control<QPushButton>("chooseBackgroundPicture"));
    clickOn(control<QPushButton>("chooseBackgroundPicture"));
    EXPECT_EQ(control<PathField>("backgroundPicture")->text(), QStringLiteral("a.jpg"));
}

TEST_F(PickersTest, UntickingThePictureBoxForgetsThePicture) {
    tick(ParameterPanel::Background, "useBackgroundPicture");
    dialogs->openAnswers = {{pathOf(QStringLiteral("a.jpg"))}};
    clickOn(control<QPushButton>("chooseBackgroundPicture"));
    clickOn(control<QCheckBox>("useBackgroundPicture"));
    EXPECT_TRUE(control<PathField>("backgroundPicture")->text().isEmpty());
    EXPECT_TRUE(control<PathField>("backgroundPicture")->toolTip().isEmpty());
    // Ticking the box again must not bring the old picture back: field and parameter both stay
    // empty.
    clickOn(control<QCheckBox>("useBackgroundPicture"));
    EXPECT_TRUE(control<PathField>("backgroundPicture")->text().isEmpty());
    EXPECT_TRUE(window->sheetParameters().backgroundFile.empty());
}

// The swatch and the samples are reached by Tab and opened from the keyboard like a button:
// Space, Enter or Return opens the dialog once; other keys open nothing.
struct KeyPickerCase {
    // Also becomes the end of the test's name, so it must be unique among the cases and hold only
    // characters that GoogleTest allows there.
    const char* name;
    ParameterPanel::Tab tab;
    const char* master; // ticked first, or nullptr
    // Object name of the control under test; its class later decides whether a font or a colour is
    // checked.
    const char* picker;
    Qt::Key key;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// KeyPickerCase; without it, failures would print the raw bytes of the struct.
void PrintTo(const KeyPickerCase& picker, std::ostream* out) {
    *out << picker.name;
}

class KeyPickerTest : public PickersTest, public ::testing::WithParamInterface<KeyPickerCase> {
protected:
    // Counts both kinds of dialog together, so opening the wrong kind is noticed as well.
    int requests() const {
        return int(dialogs->fontRequests.size() + dialogs->colourRequests.size());
    }
};

TEST_P(KeyPickerTest, TheFocusedPickerOpensItsDialogOnSpaceOrEnter) {
    const KeyPickerCase& picker = GetParam();
    if (picker.master != nullptr) {
        tick(picker.tab, picker.master);
    }
    showTab(picker.tab);
    // Both answers are queued because the case decides which dialog opens; the other answer is
    // left unused.
    dialogs->fontAnswers = {ChosenFont()};
    const QRgb chosenColour = qRgb(10, 120, 200);
    dialogs->colourAnswers = {chosenColour};
    // The local variable hides the fixture's control function, hence the explicit this.
    QWidget* control = this->control(picker.picker);
    EXPECT_TRUE(control->focusPolicy() & Qt::TabFocus) << "Tab reaches it";
    control->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), control);

    for (const Qt::Key other : {Qt::Key_A, Qt::Key_Escape, Qt::Key_Tab}) {
        QTest::keyClick(control, other);
        // Tab may move the focus on, so it is put back after each key and the next key meets a
        // focused picker again.
        control->setFocus(Qt::TabFocusReason);
    }
    EXPECT_EQ(requests(), 0) << "other keys open nothing";

    // keyClick sends a press and a release; a picker that reacted to both would bring the count to
    // 2 instead of 1.
    EXPECT_TRUE(recomposes([&] { QTest::keyClick(control, picker.key); }));
    EXPECT_EQ(requests(), 1) << "one key press opens the dialog once";
    if (auto* sample = qobject_cast<FontSample*>(control)) {
        EXPECT_EQ(sample->fontSpec(), ChosenFont());
    } else {
        EXPECT_EQ(qobject_cast<ColourPanel*>(control)->colour(), chosenColour);
    }
}

// Each of the three pickers is tried with Space and with one of the two enter keys: Key_Return is
// the main one, Key_Enter the one on the keypad.
INSTANTIATE_TEST_SUITE_P(
    Pickers, KeyPickerTest,
    ::testing::Values(KeyPickerCase{"CaptionFontBySpace", ParameterPanel::Captions, "addCaptions",
                                    "captionFont", Qt::Key_Space},
                      KeyPickerCase{"CaptionFontByReturn", ParameterPanel::Captions, "addCaptions",
                                    "captionFont", Qt::Key_Return},
                      KeyPickerCase{"TitleFontByEnter", ParameterPanel::Title, "addTitle",
                                    "titleFont", Qt::Key_Enter},
                      KeyPickerCase{"TitleFontBySpace", ParameterPanel::Title, "addTitle",
                                    "titleFont", Qt::Key_Space},
                      KeyPickerCase{"BackgroundColourBySpace", ParameterPanel::Background, nullptr,
                                    "backgroundColour", Qt::Key_Space},
                      KeyPickerCase{"BackgroundColourByReturn", ParameterPanel::Background, nullptr,
                                    "backgroundColour", Qt::Key_Return}),
    [](const ::testing::TestParamInfo<KeyPickerCase>& info) { return info.param.name; });

} // namespace
} // namespace morvel::test
