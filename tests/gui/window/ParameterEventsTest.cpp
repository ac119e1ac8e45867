// The events of the parameter controls: which recompose the sketch, the column and row coupling,
// the title's Enter rule, and what the number boxes take from the keyboard.
#include "MainWindowFixture.h"

#include "gui/parameters/ParameterPanel.h"
#include "gui/widgets/EditBox.h"
#include "gui/widgets/Spinner.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

namespace morvel::test {
namespace {

using Tab = ParameterPanel::Tab;

// What the user does to the window, with the control named by its object name.
using Action = std::function<void(MainWindowFixture&)>;

// The name becomes the last part of the test's name, so it must be unique in the table and hold
// nothing but letters, digits and underscores. The action takes the fixture as an argument because
// the table is built before any fixture or window exists.
struct EventCase {
    const char* name;
    Tab tab;
    Action action;
    bool recomposes;
};

// The arrow key goes to a box that already has the focus and stays in it, so a recompose seen here
// comes from the step and not from leaving the box.
void StepUp(QWidget* spinner) {
    spinner->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(spinner, Qt::Key_Up);
}

void PressEnter(QWidget* box) {
    box->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(box, Qt::Key_Return);
}

// Ends with the text typed but not applied: no Enter follows and the focus stays in the box. The
// TypingTitleText case relies on this, as it expects no recompose.
void TypeTitle(QWidget* box) {
    box->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(box, QStringLiteral("Wakacje"));
}

// The lambda keeps the bare pointer, which holds because the table passes string literals. The
// control is looked up when the action runs, in the window of that test.
Action ArrowUpIn(const char* name) {
    return [name](MainWindowFixture& f) { StepUp(f.control(name)); };
}

// Nothing is typed between entering and leaving. The cases that expect a recompose therefore state
// that leaving the box applies it even when its value has not changed.
Action Leaving(const char* name) {
    return [name](MainWindowFixture& f) {
        f.control(name)->setFocus(Qt::MouseFocusReason);
        f.pressTab(f.control(name));
    };
}

// As with leaving, no new value is typed first, so Enter on an unchanged number box has to
// recompose in the cases marked true.
Action EnterIn(const char* name) {
    return [name](MainWindowFixture& f) { PressEnter(f.control(name)); };
}

Action Clicking(const char* name) {
    return [name](MainWindowFixture& f) { f.clickOn(f.control(name)); };
}

// A checkable item of a menu, as a click on it toggles it.
Action Toggling(const char* name) {
    // Triggering a checkable action flips its state just as choosing it would, so the menu need
    // not be opened.
    return [name](MainWindowFixture& f) { f.control<QAction>(name)->trigger(); };
}

// Down in a closed combo box moves to the next item and does nothing on the last one. A case using
// this needs a list whose current item has another below it.
Action ChoosingTheNextItemOf(const char* name) {
    return [name](MainWindowFixture& f) {
        f.control(name)->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(f.control(name), Qt::Key_Down);
    };
}

Action TypingTitle() {
    return [](MainWindowFixture& f) { TypeTitle(f.control<EditBox>("titleText")); };
}

// Typing alone is expected not to recompose, as the TypingTitleText case checks, so the recompose
// expected here is owed to the Enter at the end.
Action TypingTitleThenEnter() {
    return [](MainWindowFixture& f) {
        TypeTitle(f.control<EditBox>("titleText"));
        QTest::keyClick(f.control<EditBox>("titleText"), Qt::Key_Return);
    };
}

// The fixture of the event table: photos in the list and every group enabled.
class ParameterEventsTest : public MainWindowFixture,
                            public ::testing::WithParamInterface<EventCase> {
protected:
    // The base SetUp must come first, since the steps below use the window. The photos come before
    // the clicks because controls can be disabled while the list is empty, as the cell width is.
    // The clicks toggle, so they count on the three boxes starting unticked; the table's cases for
    // these same boxes then untick them.
    void SetUp() override {
        MainWindowFixture::SetUp();
        addPhotos(4);
        const std::pair<Tab, const char*> masters[] = {
            {ParameterPanel::Captions, "addCaptions"},
            {ParameterPanel::Background, "useBackgroundPicture"},
            {ParameterPanel::Title, "addTitle"},
        };
        for (const auto& [tab, master] : masters) {
            // A page of a tab widget is hidden until it is the current one, so the tab is brought
            // to the front before its box is clicked.
            control<QTabWidget>("parameterTabs")->setCurrentIndex(tab);
            clickOn(control<QCheckBox>(master));
        }
    }
};

// Switching the tab and parking the focus happen outside the measured lambda. Moving the focus out
// of a box can itself recompose, and that must not be counted as the effect of the action.
TEST_P(ParameterEventsTest, RecomposesTheSketchOrNot) {
    control<QTabWidget>("parameterTabs")->setCurrentIndex(GetParam().tab);
    parkFocus();
    EXPECT_EQ(recomposes([&] { GetParam().action(*this); }), GetParam().recomposes);
}

constexpr Tab kCells = ParameterPanel::Cells;
constexpr Tab kCaptions = ParameterPanel::Captions;
constexpr Tab kBackground = ParameterPanel::Background;
constexpr Tab kTitle = ParameterPanel::Title;
constexpr Tab kOptions = ParameterPanel::Options;

// One case a control and a way of changing it; the number boxes also with Enter, which applies
// the box like leaving it. The JPEG quality is below the preview, on no tab.
INSTANTIATE_TEST_SUITE_P(
    Events, ParameterEventsTest,
    ::testing::Values(
        EventCase{"CellWidthArrow", kCells, ArrowUpIn("cellWidth"), true},
        EventCase{"CellHeightArrow", kCells, ArrowUpIn("cellHeight"), true},
        EventCase{"MarginArrow", kCells, ArrowUpIn("margin"), true},
        EventCase{"JpegQualityArrow", kCells, ArrowUpIn("jpegQuality"), false},
        EventCase{"LeavingCellWidth", kCells, Leaving("cellWidth"), true},
        EventCase{"LeavingCellHeight", kCells, Leaving("cellHeight"), true},
        EventCase{"LeavingColumns", kCells, Leaving("columns"), true},
        EventCase{"LeavingRows", kCells, Leaving("rows"), true},
        EventCase{"LeavingMargin", kCells, Leaving("margin"), true},
        EventCase{"LeavingJpegQuality", kCells, Leaving("jpegQuality"), false},
        EventCase{"EnterInCellWidth", kCells, EnterIn("cellWidth"), true},
        EventCase{"EnterInCellHeight", kCells, EnterIn("cellHeight"), true},
        EventCase{"EnterInColumns", kCells, EnterIn("columns"), true},
        EventCase{"EnterInRows", kCells, EnterIn("rows"), true},
        EventCase{"EnterInMargin", kCells, EnterIn("margin"), true},
        EventCase{"EnterInJpegQuality", kCells, EnterIn("jpegQuality"), false},
        EventCase{"LeavingTitleText", kTitle, Leaving("titleText"), true},
        EventCase{"TypingTitleText", kTitle, TypingTitle(), false},
        EventCase{"EnterInTitleText", kTitle, TypingTitleThenEnter(), true},
        EventCase{"AddCaptionsBox", kCaptions, Clicking("addCaptions"), true},
        EventCase{"CaptionNameBox", kCaptions, Clicking("captionName"), true},
        EventCase{"CaptionDimensionsBox", kCaptions, Clicking("captionDimensions"), true},
        EventCase{"CaptionSizeBox", kCaptions, Clicking("captionSize"), true},
        EventCase{"ElideNamesBox", kCaptions, Clicking("elideNames"), true},
        EventCase{"CaptionDateItem", kCaptions, Toggling("captionDate"), true},
        EventCase{"CaptionRatingItem", kCaptions, Toggling("captionRating"), true},
        EventCase{"EnlargeSmallBox", kCells, Clicking("enlargeSmall"), true},
        EventCase{"UseBackgroundPictureBox", kBackground, Clicking("useBackgroundPicture"), false},
        EventCase{"AddTitleBox", kTitle, Clicking("addTitle"), true},
        EventCase{"CheckForUpdatesBox", kOptions, Clicking("checkForUpdates"), false},
        EventCase{"RememberParametersBox", kOptions, Clicking("rememberParameters"), false},
        EventCase{"CaptionAlignmentList", kCaptions, ChoosingTheNextItemOf("captionAlignment"),
                  true},
        EventCase{"TitleAlignmentList", kTitle, ChoosingTheNextItemOf("titleAlignment"), true},
        EventCase{"TitlePositionList", kTitle, ChoosingTheNextItemOf("titlePosition"), true},
        EventCase{"BackgroundLayoutList", kBackground, ChoosingTheNextItemOf("backgroundLayout"),
                  false}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return info.param.name; });

// --- Columns and rows -------------------------------------------------------------------------

struct CouplingCase {
    const char* name;
    bool typeColumns; // otherwise the rows
    // Held as text and not as a number, because the cases also type what the box does not take,
    // such as "abc".
    const char* typed;
    // Both counts are those expected after the box is left. The typed count stands and the other
    // is the photos divided by it, rounded up: 10 photos in 3 columns need 4 rows.
    int columns;
    int rows;
};

class GridCouplingTest : public MainWindowFixture,
                         public ::testing::WithParamInterface<CouplingCase> {};

// The ten photos first give one column of ten rows, and the typed count then reshapes that grid.
// The label is checked as well, so the sheet's size has to follow both counts: 3 columns and 4
// rows of 200 x 200 cells read [600]x[800].
TEST_P(GridCouplingTest, TheOtherCountHoldsEveryPhoto) {
    addPhotos(10);
    auto* typedInto = control<Spinner>(GetParam().typeColumns ? "columns" : "rows");
    typeInto(typedInto, QString::fromUtf8(GetParam().typed));
    pressTab(typedInto);
    EXPECT_EQ(control<Spinner>("columns")->value(), GetParam().columns);
    EXPECT_EQ(control<Spinner>("rows")->value(), GetParam().rows);
    EXPECT_EQ(control<QLabel>("sheetSize")->text(), QStringLiteral("Wymiary Indeksu : [%1]x[%2]")
                                                        .arg(200 * GetParam().columns)
                                                        .arg(200 * GetParam().rows));
}

// Three rows give 4 columns, since 3 columns would hold 9 of the 10 photos. In the last two cases
// the typed text is not taken, so the grid of 1 x 10 left by the intake stays.
INSTANTIATE_TEST_SUITE_P(TenPhotos, GridCouplingTest,
                         ::testing::Values(CouplingCase{"Columns3", true, "3", 3, 4},
                                           CouplingCase{"Columns4", true, "4", 4, 3},
                                           CouplingCase{"Columns10", true, "10", 10, 1},
                                           CouplingCase{"Rows3", false, "3", 4, 3},
                                           CouplingCase{"Rows1", false, "1", 10, 1},
                                           CouplingCase{"ColumnsZeroKeeps", true, "0", 1, 10},
                                           CouplingCase{"RowsWordKeeps", false, "abc", 1, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

class GridTest : public MainWindowFixture {};

// From 1 x 10, Up makes 2 columns, and 10 / 2 gives 5 rows. Down in the rows box then makes 4
// rows, and 10 / 4 rounded up gives 3 columns, so the coupling works in both directions.
TEST_F(GridTest, ArrowsCoupleTheCountsToo) {
    addPhotos(10);
    StepUp(control<Spinner>("columns"));
    EXPECT_EQ(control<Spinner>("columns")->value(), 2);
    EXPECT_EQ(control<Spinner>("rows")->value(), 5);
    // This leaves the columns box, which applies it once more. With 2 columns the rows come out as
    // 5 again, so the Down that follows starts from 5.
    control<Spinner>("rows")->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(control<Spinner>("rows"), Qt::Key_Down);
    EXPECT_EQ(control<Spinner>("rows")->value(), 4);
    EXPECT_EQ(control<Spinner>("columns")->value(), 3);
}

// Typing 3 first gives the grid 3 x 4. The rows are then put out of step on purpose, so that a
// recomputation can be seen although the typed 0 is not taken.
TEST_F(GridTest, AnUntakenNumberStillRecomputesFromTheKeptValue) {
    addPhotos(10);
    typeInto(control<Spinner>("columns"), QStringLiteral("3"));
    pressTab(control<Spinner>("columns"));
    parkFocus();
    // Seven is a count the coupling would not give for 3 columns. Its return to 4 below proves
    // that leaving the columns box worked the rows out again from the kept 3.
    control<Spinner>("rows")->setValue(7); // from the program: no coupling
    EXPECT_TRUE(recomposes([&] {
        typeInto(control<Spinner>("columns"), QStringLiteral("0"));
        pressTab(control<Spinner>("columns"));
    }));
    EXPECT_EQ(control<Spinner>("columns")->value(), 3);
    EXPECT_EQ(control<Spinner>("rows")->value(), 4);
}

// With ten photos the columns box goes up to 10, so 11 is not taken. It is not cut down to 10
// either: the 4 columns applied before stay, with their 3 rows.
TEST_F(GridTest, TypingMoreColumnsThanPhotosKeepsTheColumnsInForce) {
    addPhotos(10);
    typeInto(control<Spinner>("columns"), QStringLiteral("4"));
    pressTab(control<Spinner>("columns"));
    ASSERT_EQ(control<Spinner>("rows")->value(), 3);

    typeInto(control<Spinner>("columns"), QStringLiteral("11"));
    pressTab(control<Spinner>("columns"));
    EXPECT_EQ(control<Spinner>("columns")->value(), 4);
    // The text is checked apart from the value, because a box could go on showing 11 while its
    // value is still 4.
    EXPECT_EQ(control<Spinner>("columns")->text(), QStringLiteral("4"));
    EXPECT_EQ(control<Spinner>("rows")->value(), 3);
    EXPECT_EQ(control<QLabel>("sheetSize")->text(),
              QStringLiteral("Wymiary Indeksu : [800]x[600]"));
}

// Enter has to do what leaving the box does, here 3 columns with 4 rows, but without moving the
// focus, so the user can go on typing.
TEST_F(GridTest, EnterInTheColumnsBoxCouplesTheRowsAndKeepsTheFocus) {
    addPhotos(10);
    typeInto(control<Spinner>("columns"), QStringLiteral("3"));
    QTest::keyClick(control<Spinner>("columns"), Qt::Key_Return);
    EXPECT_EQ(control<Spinner>("columns")->value(), 3);
    EXPECT_EQ(control<Spinner>("rows")->value(), 4);
    EXPECT_EQ(control<QLabel>("sheetSize")->text(),
              QStringLiteral("Wymiary Indeksu : [600]x[800]"));
    EXPECT_TRUE(control<Spinner>("columns")->hasFocus());
}

TEST_F(GridTest, AnArrowAtTheMaximumChangesAndRecomposesNothing) {
    addPhotos(6);
    typeInto(control<Spinner>("columns"), QStringLiteral("6"));
    pressTab(control<Spinner>("columns"));
    // The maximum follows the number of photos, so six photos make 6 the last step. If it were
    // higher, the Up below would change the value and the test would prove nothing.
    ASSERT_EQ(control<Spinner>("columns")->maximum(), 6);
    // Typing and Tab recompose on their own and are over before the measuring starts. What is
    // measured is one Up key that cannot change the value; unlike leaving the box, that must not
    // recompose.
    parkFocus();
    EXPECT_FALSE(recomposes([&] { StepUp(control<Spinner>("columns")); }));
    EXPECT_EQ(control<Spinner>("columns")->value(), 6);
    EXPECT_EQ(control<Spinner>("rows")->value(), 1);
}

// Two columns for five photos is a grid the next intake must not carry over. The list of eight
// begins with the same five photos, so the reset cannot depend on the old ones being replaced.
TEST_F(GridTest, EachIntakeResetsTheGridToOneColumnAndARowPerPhoto) {
    const std::vector<Photo> five = addPhotos(5);
    typeInto(control<Spinner>("columns"), QStringLiteral("2"));
    pressTab(control<Spinner>("columns"));
    std::vector<Photo> eight = five;
    for (const Photo& entry : writePhotos(3)) {
        eight.push_back(entry);
    }
    // The call takes the whole new list and not just the additions, which is why the five earlier
    // photos are passed again.
    window->setPhotos(eight);
    EXPECT_EQ(control<Spinner>("columns")->value(), 1);
    EXPECT_EQ(control<Spinner>("rows")->value(), 8);
    EXPECT_EQ(control<Spinner>("columns")->maximum(), 8);
    EXPECT_EQ(control<Spinner>("rows")->maximum(), 8);
}

// Sketches of long lists stay small with 1 x 1 cells and no margin.
TEST_F(GridTest, TheGridFollowsListsPastTheFirstMaximumUpToSixteenBits) {
    // With cells of 200 x 200 a column of 32767 rows would be 6,553,400 pixels high; with these
    // values it is 32767.
    control<Spinner>("cellWidth")->setValue(1);
    control<Spinner>("cellHeight")->setValue(1);
    control<Spinner>("margin")->setValue(0);
    // One photo on disk is enough, because the same entry may stand in the list many times.
    const Photo entry = writePhotos(1).front();
    for (int photos : {1001, 40000}) {
        window->setPhotos(std::vector<Photo>(static_cast<std::size_t>(photos), entry));
        // A list of 1001 gets 1001 rows. A list of 40000 stops at 32767, the largest signed
        // sixteen-bit number, and 7233 photos find no place in the single column.
        const int rows = std::min(photos, 32767);
        EXPECT_EQ(control<Spinner>("rows")->maximum(), rows);
        EXPECT_EQ(control<Spinner>("rows")->value(), rows);
        EXPECT_EQ(control<QLabel>("sheetSize")->text(),
                  QStringLiteral("Wymiary Indeksu : [1]x[%1]").arg(rows));
        // The photos beyond the largest grid are left off the sheet, and the window says so.
        EXPECT_EQ(dialogs->messages.size(), photos > rows ? 1u : 0u);
        // Each pass counts its own messages, so those of one list must not be left for the next.
        dialogs->messages.clear();
    }
}

// --- What the number boxes take from the keyboard ---------------------------------------------

// As a user: type into the box, then apply it by Enter or by leaving it.
void Apply(MainWindowFixture& fixture, Spinner* box, const QString& typed, bool byEnter) {
    fixture.typeInto(box, typed);
    if (byEnter) {
        QTest::keyClick(box, Qt::Key_Return);
    } else {
        fixture.pressTab(box);
    }
}

// A value is typed and applied first; then a number over the box's maximum is typed and applied
// by leaving the box or by Enter. The first value stays in force, and the box shows it again.
struct OverMaximumCase {
    const char* name;
    const char* box;
    // Must be a value the box takes, and one that differs from its maximum; otherwise keeping it
    // could not be told from cutting the later number down to the maximum.
    int applied;
    const char* overMaximum;
    bool byEnter; // otherwise by leaving
};

class NumberOverMaximumTest : public MainWindowFixture,
                              public ::testing::WithParamInterface<OverMaximumCase> {};

// For the rows case, 5 rows of ten photos give 2 columns and the label [400]x[1000]. Typing 11
// must leave all of that. Cutting it down to 10 would give one column and [200]x[2000], which the
// label check would catch.
TEST_P(NumberOverMaximumTest, LeavesThePreviousValueInForce) {
    addPhotos(10);
    auto* box = control<Spinner>(GetParam().box);
    Apply(*this, box, QString::number(GetParam().applied), false);
    // An assertion that stops the test, since the checks after the second entry mean something
    // only if the first value was really in force.
    ASSERT_EQ(box->value(), GetParam().applied);
    const QString label = control<QLabel>("sheetSize")->text();

    Apply(*this, box, QString::fromUtf8(GetParam().overMaximum), GetParam().byEnter);
    EXPECT_EQ(box->value(), GetParam().applied);
    EXPECT_EQ(box->text(), QString::number(GetParam().applied));
    EXPECT_EQ(control<QLabel>("sheetSize")->text(), label);
}

// The number in the rows case depends on the photos the test adds: ten of them set the maximum to
// 10, and 11 is the first number past it. With more photos added, 11 would be an ordinary value.
INSTANTIATE_TEST_SUITE_P(
    Boxes, NumberOverMaximumTest,
    ::testing::Values(OverMaximumCase{"QualityLeft", "jpegQuality", 75, "150", false},
                      OverMaximumCase{"QualityByEnter", "jpegQuality", 75, "150", true},
                      OverMaximumCase{"CellWidthLeft", "cellWidth", 300, "10001", false},
                      OverMaximumCase{"CellHeightByEnter", "cellHeight", 300, "20000", true},
                      OverMaximumCase{"MarginLeft", "margin", 20, "250", false},
                      OverMaximumCase{"RowsLeft", "rows", 5, "11", false}),
    [](const auto& info) { return std::string(info.param.name); });

class NumberBoxTest : public MainWindowFixture {};

// One photo makes a grid of one cell, so the label shows the cell itself: the typed 300 beside the
// untouched height of 200. The sheet parameters are checked too, so the value must have reached
// more than the label.
TEST_F(NumberBoxTest, EnterAppliesATypedCellWidthLikeLeavingTheBox) {
    addPhotos(1);
    Apply(*this, control<Spinner>("cellWidth"), QStringLiteral("300"), true);
    EXPECT_EQ(control<QLabel>("sheetSize")->text(),
              QStringLiteral("Wymiary Indeksu : [300]x[200]"));
    EXPECT_EQ(window->sheetParameters().cellWidth, 300);
}

} // namespace
} // namespace morvel::test
