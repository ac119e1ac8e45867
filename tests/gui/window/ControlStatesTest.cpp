// Which controls are usable with an empty and a non-empty photo list, and how the three groups
// follow their master check boxes.
#include "MainWindowFixture.h"

#include "gui/parameters/ParameterPanel.h"
#include "gui/widgets/PreviewArea.h"
#include "gui/widgets/Spinner.h"
#include "support/PhotoRecords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>

namespace morvel::test {
namespace {

// Controls by object name.
using ControlNames = std::vector<const char*>;

// Usable as soon as the list holds a photo. The three master check boxes stand here too, so a
// group's controls depend on both the photos and their master. The labels are listed beside their
// boxes because their enabled state is checked separately.
const ControlNames kControlsNeedingPhotos = {"showRealPreview",
                                             "saveSheet",
                                             "cellWidthLabel",
                                             "cellHeightLabel",
                                             "rowsLabel",
                                             "columnsLabel",
                                             "marginLabel",
                                             "cellWidth",
                                             "cellHeight",
                                             "columns",
                                             "rows",
                                             "margin",
                                             "enlargeSmall",
                                             "addCaptions",
                                             "useBackgroundPicture",
                                             "addTitle",
                                             "backgroundColourLabel",
                                             "backgroundColour"};

// Follows addCaptions: these stay disabled after an intake until that box is checked.
const ControlNames kCaptionGroup = {"captionName", "captionDimensions",     "captionSize",
                                    "elideNames",  "metadataLines",         "captionFontPanel",
                                    "captionFont", "captionAlignmentLabel", "captionAlignment"};

const ControlNames kBackgroundPictureGroup = {"backgroundPicture", "chooseBackgroundPicture",
                                              "backgroundLayoutLabel", "backgroundLayout"};

const ControlNames kTitleGroup = {"titleTextLabel",      "titleFont",     "titlePositionLabel",
                                  "titleAlignmentLabel", "titleText",     "titlePosition",
                                  "titleAlignment",      "titleFontPanel"};

// Checked both at the start and after a filled list has been emptied, so a control that gets
// disabled along with the photo parameters by mistake shows up here.
const ControlNames kAlwaysUsable = {
    "sheetSize",        "preview",           "previewFrame",  "jpegQuality",    "photoListGroup",
    "photoList",        "addPhotos",         "addFolder",     "removeSelected", "moveSelectedUp",
    "moveSelectedDown", "loadPhotoList",     "savePhotoList", "showAbout",      "parameterTabs",
    "checkForUpdates",  "rememberParameters"};

class ControlStatesTest : public MainWindowFixture {
protected:
    // Asks for the effective state: isEnabled() is also false when a parent is disabled, so it
    // does not matter which of the two was switched. It works for controls on hidden tabs as well.
    // Failures are not fatal, so one run names each wrong control.
    void expectEnabled(const ControlNames& names, bool enabled) const {
        for (const char* name : names) {
            EXPECT_EQ(control(name)->isEnabled(), enabled) << name;
        }
    }

    // Uses the enumerator directly as the tab index, so the order of ParameterPanel::Tab must
    // match the order of the tabs. The tests call it before clicking a control on another page.
    void showTab(ParameterPanel::Tab tab) const {
        control<QTabWidget>("parameterTabs")->setCurrentIndex(tab);
    }
};

TEST_F(ControlStatesTest, AnEmptyListLeavesOnlyTheQualityTheListAndTheOptionsUsable) {
    expectEnabled(kControlsNeedingPhotos, false);
    expectEnabled(kCaptionGroup, false);
    expectEnabled(kBackgroundPictureGroup, false);
    expectEnabled(kTitleGroup, false);
    expectEnabled(kAlwaysUsable, true);
}

TEST_F(ControlStatesTest, PhotosEnableTheParametersWhileEachGroupFollowsItsMaster) {
    addPhotos(2);
    // The masters become enabled here but stay unchecked, which is why the three groups are still
    // expected to be disabled just below.
    expectEnabled(kControlsNeedingPhotos, true);
    expectEnabled(kCaptionGroup, false);
    expectEnabled(kBackgroundPictureGroup, false);
    expectEnabled(kTitleGroup, false);

    showTab(ParameterPanel::Captions);
    clickOn(control<QCheckBox>("addCaptions"));
    expectEnabled(kCaptionGroup, true);
    showTab(ParameterPanel::Title);
    clickOn(control<QCheckBox>("addTitle"));
    expectEnabled(kTitleGroup, true);
    // A second click unchecks the master, and its group must follow it back although the photos
    // are still there.
    clickOn(control<QCheckBox>("addTitle"));
    expectEnabled(kTitleGroup, false);
    expectEnabled(kBackgroundPictureGroup, false);
}

TEST_F(ControlStatesTest, MoreCaptionControlsStayDisabledAfterMorePhotosWhileTheMasterIsOff) {
    addPhotos(2);
    // A second intake updates the controls again; enabling everything because photos exist would
    // wrongly open the caption group.
    addPhotos(5);
    EXPECT_TRUE(control<QCheckBox>("addCaptions")->isEnabled());
    expectEnabled(kCaptionGroup, false);
}

TEST_F(ControlStatesTest, EmptyingTheListDisablesAgainAndKeepsTheLastPicture) {
    addPhotos(3);
    showTab(ParameterPanel::Background);
    // Turns the group on first, so that its being disabled after the emptying is a real change and
    // not its starting state.
    clickOn(control<QCheckBox>("useBackgroundPicture"));
    // Holds a copy of the picture, so the comparison after the emptying is with what was shown
    // before it.
    const QImage shown = control<PreviewArea>("preview")->picture();
    const QString label = control<QLabel>("sheetSize")->text();

    window->setPhotos({});
    expectEnabled(kControlsNeedingPhotos, false);
    expectEnabled(kBackgroundPictureGroup, false);
    expectEnabled(kAlwaysUsable, true);
    EXPECT_EQ(control<PreviewArea>("preview")->picture(), shown);
    EXPECT_EQ(control<QLabel>("sheetSize")->text(), label);
}

// The settings loader changes check boxes with the list still empty: the handler runs, and the
// next look at the list (here an empty intake) disables the group again.
TEST_F(ControlStatesTest, ACheckBoxSetByTheProgramRunsItsHandlerEvenWithAnEmptyList) {
    control<QCheckBox>("addCaptions")->setChecked(true);
    expectEnabled(kCaptionGroup, true);
    EXPECT_EQ(control<QLabel>("sheetSize")->text(),
              QStringLiteral("Wymiary Indeksu : [200]x[200]"));
    // The list was empty already; setting it empty again still makes the window re-examine its
    // controls, and that closes the group.
    window->setPhotos({});
    expectEnabled(kCaptionGroup, false);
}

// Unlike a check box, a drop-down list must stay silent when code changes it. In Qt, activated()
// is emitted just for the user's choice, while currentIndexChanged() fires for both, so moving a
// handler to the latter would make recomposes() return true when the index changes.
TEST_F(ControlStatesTest, ADropDownListSetByTheProgramRunsNoHandler) {
    addPhotos(1);
    EXPECT_FALSE(recomposes([&] { control<QComboBox>("titleAlignment")->setCurrentIndex(0); }));
    EXPECT_FALSE(recomposes([&] { control<QComboBox>("titlePosition")->setCurrentIndex(1); }));
}

// A sheet the sketch cannot lay out makes it fail: paged on A4 paper at 1200 DPI, one cell would
// be taller than a cell may be. The list holds a photo all the same, so its controls must not stay
// disabled (but for the cell size, which the paper sets).
TEST_F(ControlStatesTest, ASketchThatFailsAfterAnIntakeStillEnablesTheControls) {
    showTab(ParameterPanel::Pages);
    control<QCheckBox>("paged")->setChecked(true);
    control<QComboBox>("paper")->setCurrentIndex(static_cast<int>(PaperKind::A4));
    control<Spinner>("dpi")->setValue(1200);
    // Throws away whatever the settings above may have reported, so the single message expected
    // below comes from the intake.
    dialogs->messages.clear();
    window->setPhotos({PhotoRecord("/photos/a.jpg", 120, 90)});
    // Fatal on a mismatch, because the next line reads the first message and would run past the
    // end of an empty list.
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].icon, MessageIcon::Error);
    dialogs->messages.clear();
    ControlNames notSetByThePaper;
    for (const char* name : kControlsNeedingPhotos) {
        // Searching from position 0 makes this a starts-with test, so "cellWidth" drops
        // "cellWidthLabel" as well. Of the 18 names, 14 remain.
        if (std::string(name).rfind("cellWidth", 0) != 0 &&
            std::string(name).rfind("cellHeight", 0) != 0) {
            notSetByThePaper.push_back(name);
        }
    }
    expectEnabled(notSetByThePaper, true);
    // The paper dictates the cell size, so these two must stay disabled even though a photo is in
    // the list.
    expectEnabled({"cellWidth", "cellHeight"}, false);
}

} // namespace
} // namespace morvel::test
