// Which controls are usable with an empty and a non-empty photo list, and how the three groups
// follow their master check boxes.
#include "MainWindowFixture.h"

#include "gui/widgets/ColourPanel.h"
#include "gui/widgets/EditBox.h"
#include "gui/widgets/FontSample.h"
#include "gui/widgets/PathField.h"
#include "gui/widgets/PreviewArea.h"
#include "gui/widgets/Spinner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTabWidget>

namespace morvel::test {
namespace {

using NamedControls = std::vector<std::pair<const char*, QWidget*>>;
// Pairs the control's name as text with its pointer, so that a failed check can say which control
// was wrong.
#define NAMED(window, control)                                                                     \
    { #control, (window).control }

// These follow the photo list alone. The masters CheckBox1, CheckBox5 and CheckBox7 are among
// them, so photos make a master usable while its group may stay disabled.
NamedControls ControlsNeedingPhotos(TForm1& w) {
    return {NAMED(w, BitBtn2),   NAMED(w, BitBtn3),   NAMED(w, Label1),    NAMED(w, Label2),
            NAMED(w, Label3),    NAMED(w, Label4),    NAMED(w, Label5),    NAMED(w, Edit1),
            NAMED(w, Edit2),     NAMED(w, Edit3),     NAMED(w, Edit4),     NAMED(w, Edit5),
            NAMED(w, CheckBox6), NAMED(w, CheckBox1), NAMED(w, CheckBox5), NAMED(w, CheckBox7),
            NAMED(w, Label8),    NAMED(w, Panel1)};
}

// Follows CheckBox1 as well as the list.
NamedControls CaptionGroup(TForm1& w) {
    return {NAMED(w, CheckBox2), NAMED(w, CheckBox3), NAMED(w, CheckBox4), NAMED(w, Panel2),
            NAMED(w, Label7),    NAMED(w, Label10),   NAMED(w, ComboBox2)};
}

// Follows CheckBox5 as well as the list.
NamedControls BackgroundFileGroup(TForm1& w) {
    return {NAMED(w, Edit7), NAMED(w, BitBtn8), NAMED(w, Label9), NAMED(w, ComboBox1)};
}

// Follows CheckBox7 as well as the list.
NamedControls TitleGroup(TForm1& w) {
    return {NAMED(w, Label11), NAMED(w, Label12),   NAMED(w, Label13),   NAMED(w, Label14),
            NAMED(w, Edit8),   NAMED(w, ComboBox4), NAMED(w, ComboBox3), NAMED(w, Panel4)};
}

// Must stay enabled whether or not the list holds photos.
NamedControls AlwaysUsable(TForm1& w) {
    return {NAMED(w, Label6),    NAMED(w, Image1),   NAMED(w, Image2),       NAMED(w, Edit6),
            NAMED(w, GroupBox1), NAMED(w, ListBox1), NAMED(w, BitBtn1),      NAMED(w, BitBtn11),
            NAMED(w, BitBtn5),   NAMED(w, BitBtn4),  NAMED(w, BitBtn6),      NAMED(w, BitBtn9),
            NAMED(w, BitBtn10),  NAMED(w, BitBtn7),  NAMED(w, PageControl1), NAMED(w, CheckBox8),
            NAMED(w, CheckBox9)};
}

#undef NAMED

// isEnabled() is also false when a parent is disabled, so this checks what the user can really
// reach. EXPECT keeps going, so one run reports each control that is wrong.
void ExpectEnabled(const NamedControls& controls, bool enabled) {
    for (const auto& [name, control] : controls)
        EXPECT_EQ(control->isEnabled(), enabled) << name;
}

class ControlStatesTest : public MainWindowFixture {};

TEST_F(ControlStatesTest, AnEmptyListLeavesOnlyTheQualityTheListAndTheOptionsUsable) {
    ExpectEnabled(ControlsNeedingPhotos(*window), false);
    ExpectEnabled(CaptionGroup(*window), false);
    ExpectEnabled(BackgroundFileGroup(*window), false);
    ExpectEnabled(TitleGroup(*window), false);
    ExpectEnabled(AlwaysUsable(*window), true);
}

TEST_F(ControlStatesTest, PhotosEnableTheParametersWhileEachGroupFollowsItsMaster) {
    addPhotos(2);
    ExpectEnabled(ControlsNeedingPhotos(*window), true);
    ExpectEnabled(CaptionGroup(*window), false);
    ExpectEnabled(BackgroundFileGroup(*window), false);
    ExpectEnabled(TitleGroup(*window), false);

    // The page has to be current before the click, as a check box on a hidden page cannot be
    // clicked like a user would.
    window->PageControl1->setCurrentIndex(1);
    clickOn(window->CheckBox1);
    ExpectEnabled(CaptionGroup(*window), true);
    window->PageControl1->setCurrentIndex(3);
    clickOn(window->CheckBox7);
    ExpectEnabled(TitleGroup(*window), true);
    // Switching CheckBox7 off again must disable only its own group. The background group stays
    // disabled throughout because CheckBox5 is never clicked here.
    clickOn(window->CheckBox7);
    ExpectEnabled(TitleGroup(*window), false);
    ExpectEnabled(BackgroundFileGroup(*window), false);
}

// The second intake works out the states again; having photos must not be enough to enable a group
// whose master is off.
TEST_F(ControlStatesTest, MoreCaptionControlsStayDisabledAfterMorePhotosWhileTheMasterIsOff) {
    addPhotos(2);
    addPhotos(5);
    EXPECT_TRUE(window->CheckBox1->isEnabled());
    ExpectEnabled(CaptionGroup(*window), false);
}

// CheckBox5 is switched on first, so the background group ends up disabled because of the empty
// list and not because of its master.
TEST_F(ControlStatesTest, EmptyingTheListDisablesAgainAndKeepsTheLastPicture) {
    addPhotos(3);
    window->PageControl1->setCurrentIndex(2);
    clickOn(window->CheckBox5);
    const QImage shown = window->Image1->picture();
    const QString label = window->Label6->text();

    window->setPhotoEntries({});
    ExpectEnabled(ControlsNeedingPhotos(*window), false);
    ExpectEnabled(BackgroundFileGroup(*window), false);
    ExpectEnabled(AlwaysUsable(*window), true);
    EXPECT_EQ(window->Image1->picture(), shown);
    EXPECT_EQ(window->Label6->text(), label);
}

// The settings loader changes check boxes with the list still empty: the handler runs.
TEST_F(ControlStatesTest, ACheckBoxSetByTheProgramRunsItsHandlerEvenWithAnEmptyList) {
    // The handler looks only at the check box, so it enables the group although there are no
    // photos. UpdateControlStates then applies the list's rule again, so code that sets check
    // boxes this way has to call it afterwards.
    window->CheckBox1->setChecked(true);
    ExpectEnabled(CaptionGroup(*window), true);
    EXPECT_EQ(window->Label6->text(), QStringLiteral("Wymiary Indeksu : [200]x[200]"));
    window->UpdateControlStates();
    ExpectEnabled(CaptionGroup(*window), false);
}

// Qt emits currentIndexChanged for a change made by the program too, but activated only for a
// user's choice. A handler that composed on the former would break this test.
TEST_F(ControlStatesTest, ADropDownListSetByTheProgramRunsNoHandler) {
    addPhotos(1);
    EXPECT_FALSE(recomposes([&] { window->ComboBox3->setCurrentIndex(0); }));
    EXPECT_FALSE(recomposes([&] { window->ComboBox4->setCurrentIndex(1); }));
}

// An entry whose width is not a number makes the sketch fail; the list holds a photo all the same,
// so its controls must not stay disabled.
TEST_F(ControlStatesTest, ASketchThatFailsAfterAnIntakeStillEnablesTheControls) {
    window->setPhotoEntries({"<n>/photos/a.jpg</n><w>wide</w><h>90</h>"});
    // Stops here when no message came, since messages[0] is read next.
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].icon, MessageIcon::Error);
    dialogs->messages.clear();
    ExpectEnabled(ControlsNeedingPhotos(*window), true);
    // The upper limit follows the one entry in the list, so the limits were updated despite the
    // failed sketch.
    EXPECT_EQ(window->Edit4->maximum(), 1);
}

} // namespace
} // namespace morvel::test
