// The list operations through the real side buttons, menu shortcuts and header: moving, removing,
// sorting, selecting all, and showing the photo with the focus mark.
#include "PhotoListFixture.h"

#include "gui/widgets/PreviewArea.h"
#include "gui/widgets/Spinner.h"
#include "support/MetadataWriter.h"
#include "support/PhotoRecords.h"
#include "support/TestDng.h"
#include "support/TestPhotos.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace morvel::test {
namespace {

using Names = std::vector<std::string>;
using Rows = std::vector<int>;

// A command of the list group, reached through its side button or its shortcut.
struct Command {
    // Printed in the trace and in the parameter text, so a failure tells which command was run.
    const char* name;
    const char* button; // the side button's object name
    // Kept as one combination; run() splits it into key and modifiers, because QTest::keyClick
    // takes them separately.
    QKeyCombination shortcut;
};

const Command kMoveUp{"move up", "moveSelectedUp", Qt::CTRL | Qt::Key_Q};
const Command kMoveDown{"move down", "moveSelectedDown", Qt::CTRL | Qt::Key_W};
const Command kRemove{"remove", "removeSelected", QKeyCombination(Qt::Key_Delete)};

enum class Trigger { Button, Shortcut };

// The sort tests look at paths alone, so each record gets the same 120 x 90 size and nothing is
// written to disk here.
Photo PhotoAt(const std::string& path) {
    return test::PhotoRecord(path, 120, 90);
}

class ListOperationsTest : public PhotoListFixture {
protected:
    // Both triggers must lead to the same result, so the parameterized tests state their
    // expectations once and leave the way in to this method.
    void run(const Command& command, Trigger trigger) {
        if (trigger == Trigger::Button) {
            clickOn(control<QPushButton>(command.button));
        } else {
            // The list shortcuts act only while the focus is inside the list group, so the list
            // takes it before the key is sent.
            focusList();
            QTest::keyClick(listView(), command.shortcut.key(),
                            command.shortcut.keyboardModifiers());
        }
    }

    // Clicks the middle of the section, away from the edges, where a header takes a press as the
    // start of a resize. A section that starts at 100 and is 60 wide is clicked at 130. The event
    // goes to the viewport, since that is the widget that receives a header's mouse input.
    void clickHeaderSection(int section) {
        QHeaderView& header = *listHeader();
        const int x = header.sectionViewportPosition(section) + header.sectionSize(section) / 2;
        QTest::mouseClick(header.viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(x, header.height() / 2));
    }
};

// Rows and focus marks are indexes: selected and focus refer to the list before the move,
// expectedSelected and expectedFocus to the list after it.
struct MoveCase {
    const char* what;
    const Command* command;
    Names list;
    Rows selected;
    int focus;
    Names expected;
    Rows expectedSelected;
    int expectedFocus;
};

// GoogleTest finds this operator when it prints a test parameter; without it a failing case would
// be shown as raw bytes.
std::ostream& operator<<(std::ostream& out, const MoveCase& c) {
    return out << c.command->name << ": " << c.what;
}

// The focus mark belongs to a photo here, not to an index. In the third case B and C both pass A,
// so A goes from 0 to 2 and the mark goes with it. In the second case B and D each change places
// with the neighbour above, and A, which carries the mark, goes from 0 to 1.
const MoveCase kMoveCases[] = {
    {"a run moves as a block",
     &kMoveUp,
     {"A", "B", "C", "D", "E"},
     {1, 2},
     2,
     {"B", "C", "A", "D", "E"},
     {0, 1},
     1},
    {"two apart",
     &kMoveUp,
     {"A", "B", "C", "D", "E"},
     {1, 3},
     0,
     {"B", "A", "D", "C", "E"},
     {0, 2},
     1},
    {"the photo passed over keeps the focus mark",
     &kMoveUp,
     {"A", "B", "C", "D", "E"},
     {1, 2},
     0,
     {"B", "C", "A", "D", "E"},
     {0, 1},
     2},
    {"a run moves down as a block",
     &kMoveDown,
     {"A", "B", "C", "D", "E"},
     {1, 2},
     1,
     {"A", "D", "B", "C", "E"},
     {2, 3},
     2},
    {"two apart, down",
     &kMoveDown,
     {"A", "B", "C", "D", "E"},
     {1, 3},
     4,
     {"A", "C", "B", "E", "D"},
     {2, 4},
     3},
};

// The tuple's order is the order of the generators given to Combine below: the case first, then
// the trigger.
class MoveTest : public ListOperationsTest,
                 public ::testing::WithParamInterface<std::tuple<MoveCase, Trigger>> {};

TEST_P(MoveTest, SelectedPhotosMoveOnePlaceAndStaySelected) {
    const MoveCase& c = std::get<0>(GetParam());
    const Trigger trigger = std::get<1>(GetParam());
    window->setPhotos(fakePhotos(c.list));
    // The list takes the focus before select() runs, so whatever the arriving focus might do to
    // the selection or the mark is settled by the time they are set.
    if (trigger == Trigger::Shortcut) {
        focusList();
    }
    select(c.selected, c.focus);

    // The command runs inside recomposes(), so the checks below see the list as the move left it.
    EXPECT_TRUE(recomposes([&] { run(*c.command, trigger); }));
    EXPECT_EQ(names(), c.expected);
    EXPECT_EQ(selectedRows(), c.expectedSelected);
    EXPECT_EQ(focusRow(), c.expectedFocus);
}

// Five cases with two triggers each make ten tests.
INSTANTIATE_TEST_SUITE_P(Moves, MoveTest,
                         ::testing::Combine(::testing::ValuesIn(kMoveCases),
                                            ::testing::Values(Trigger::Button, Trigger::Shortcut)));

// Needs no expected values: a refused move must leave both the list and the selection as they were
// given.
struct RefusedMove {
    const char* what;
    Names list;
    Rows selected;
};

// Each case is refused in both directions. With rows 0 and 2 of three selected, row 0 blocks the
// way up and row 2 the way down, although the other selected photo would have room to move.
const RefusedMove kRefusedMoves[] = {
    {"nothing selected", {"A", "B", "C"}, {}},
    {"a single photo", {"A"}, {0}},
    {"first and last selected", {"A", "B", "C"}, {0, 2}},
};

TEST_F(ListOperationsTest, AMoveThatCannotBeMadeChangesAndComposesNothing) {
    for (const RefusedMove& c : kRefusedMoves) {
        for (const Command* command : {&kMoveUp, &kMoveDown}) {
            SCOPED_TRACE(std::string(command->name) + ": " + c.what);
            // The list is set anew for each command, so a wrong move in one pass cannot spoil the
            // next.
            window->setPhotos(fakePhotos(c.list));
            select(c.selected);
            EXPECT_FALSE(recomposes([&] { run(*command, Trigger::Button); }));
            EXPECT_EQ(names(), c.list);
            EXPECT_EQ(selectedRows(), c.selected);
        }
    }
}

// A move is all or nothing. Going up, A at the top also holds back C, which could have changed
// places with B; going down, D at the bottom holds back B in the same way.
TEST_F(ListOperationsTest, MovingTheTopPhotoUpLeavesTheOthersWhereTheyAre) {
    window->setPhotos(fakePhotos({"A", "B", "C", "D"}));
    select({0, 2});
    run(kMoveUp, Trigger::Button);
    EXPECT_EQ(names(), (Names{"A", "B", "C", "D"}));
    select({1, 3});
    run(kMoveDown, Trigger::Button);
    EXPECT_EQ(names(), (Names{"A", "B", "C", "D"}));
}

class RemoveTest : public ListOperationsTest, public ::testing::WithParamInterface<Trigger> {};

TEST_P(RemoveTest, RemovesTheSelectedPhotosAndResetsTheGrid) {
    window->setPhotos(fakePhotos({"A", "B", "C", "D", "E"}));
    // Three columns still fit the three photos that remain after the removal, so the value of 1
    // checked below can only come from a reset, not from the spinner being cut to its new maximum.
    control<Spinner>("columns")->setValue(3);
    if (GetParam() == Trigger::Shortcut) {
        focusList();
    }
    select({1, 3}, 3);

    EXPECT_TRUE(recomposes([&] { run(kRemove, GetParam()); }));
    EXPECT_EQ(names(), (Names{"A", "C", "E"}));
    EXPECT_EQ(selectedRows(), Rows{});
    EXPECT_EQ(control<Spinner>("columns")->value(), 1);
    EXPECT_EQ(control<Spinner>("rows")->value(), 3);
    // Both maxima follow the number of photos: five less the two removed.
    EXPECT_EQ(control<Spinner>("columns")->maximum(), 3);
    EXPECT_EQ(control<Spinner>("rows")->maximum(), 3);
}

INSTANTIATE_TEST_SUITE_P(Triggers, RemoveTest,
                         ::testing::Values(Trigger::Button, Trigger::Shortcut));

// The command does its work on the grid even with an empty selection: 2 columns by 3 rows become
// one column with a row for each of the five photos.
TEST_F(ListOperationsTest, RemovingNothingStillResetsTheGridAndRecomposes) {
    window->setPhotos(fakePhotos({"A", "B", "C", "D", "E"}));
    control<Spinner>("columns")->setValue(2);
    control<Spinner>("rows")->setValue(3);
    select({});

    EXPECT_TRUE(recomposes([&] { run(kRemove, Trigger::Button); }));
    EXPECT_EQ(names(), (Names{"A", "B", "C", "D", "E"}));
    EXPECT_EQ(control<Spinner>("columns")->value(), 1);
    EXPECT_EQ(control<Spinner>("rows")->value(), 5);
}

TEST_F(ListOperationsTest, SelectAllThenRemoveEmptiesTheListAndKeepsTheLastPicture) {
    window->setPhotos(fakePhotos({"A", "B", "C"}));
    // Taken by value before the removal, so it can be compared with what the preview holds once
    // the list is empty.
    const QImage lastPicture = control<PreviewArea>("preview")->picture();
    focusList();
    QTest::keyClick(listView(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selectedRows(), (Rows{0, 1, 2}));

    run(kRemove, Trigger::Shortcut);
    EXPECT_TRUE(names().empty());
    // With no photos left there is no sheet to set up or save, so these controls are disabled.
    EXPECT_FALSE(control<Spinner>("cellWidth")->isEnabled());
    EXPECT_FALSE(control<QPushButton>("saveSheet")->isEnabled());
    EXPECT_EQ(control<PreviewArea>("preview")->picture(), lastPicture);
}

TEST_F(ListOperationsTest, ARightClickKeepsTheSelectionTheMenuActsOn) {
    window->setPhotos(fakePhotos({"A", "B", "C", "D", "E"}));
    select({0, 2}, 2);
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        // Row 3 is outside the selection on purpose. Had the click selected it, the removal below
        // would take D and leave A, B, C and E, instead of taking A and C.
        QTest::mouseClick(listView()->viewport(), button, Qt::NoModifier, rowCentre(3));
        EXPECT_EQ(selectedRows(), (Rows{0, 2})) << button;
        EXPECT_EQ(focusRow(), 2) << button;
    }
    control<QAction>("removeSelectedAction")->trigger();
    EXPECT_EQ(names(), (Names{"B", "D", "E"}));
}

TEST_F(ListOperationsTest, SelectAllFromTheMenuSelectsEveryPhotoAndComposesNothing) {
    window->setPhotos(fakePhotos({"A", "B", "C", "D"}));
    select({1}, 1);
    const QImage picture = control<PreviewArea>("preview")->picture();

    // The selection is no part of the sheet, so changing it must not compose the sheet again.
    EXPECT_FALSE(recomposes([&] { control<QAction>("selectAllAction")->trigger(); }));
    EXPECT_EQ(selectedRows(), (Rows{0, 1, 2, 3}));
    EXPECT_EQ(control<PreviewArea>("preview")->picture(), picture) << "select all shows no photo";
}

TEST_F(ListOperationsTest, TheShortcutsActOnlyWithTheFocusInTheListGroup) {
    window->setPhotos(fakePhotos({"A", "B", "C"}));
    select({1}, 1);
    // The focus is moved before the key is sent, because the shortcut depends on where the focus
    // is. This spinner lies outside the list group, so the list keeps its order.
    control<Spinner>("jpegQuality")->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(control<Spinner>("jpegQuality"), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(names(), (Names{"A", "B", "C"}));

    control<QPushButton>("loadPhotoList")->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(control<QPushButton>("loadPhotoList"), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(names(), (Names{"B", "A", "C"})) << "a side button is inside the group";
}

TEST_F(ListOperationsTest, ClickingNameSortsByPathIgnoringCaseAndClearsTheSelection) {
    // The whole path is compared, not the file name, or 0.jpg would come first. Case must be
    // ignored too: by character codes both capital folders would come before the small ones, with
    // /p/A/z.jpg at the top.
    window->setPhotos({PhotoAt("/p/b/a.jpg"), PhotoAt("/p/A/z.jpg"), PhotoAt("/p/a/y.jpg"),
                       PhotoAt("/p/B/0.jpg")});
    select({0, 3}, 2);

    EXPECT_TRUE(recomposes([&] { clickHeaderSection(0); }));
    EXPECT_EQ(paths(), (Names{"/p/a/y.jpg", "/p/A/z.jpg", "/p/B/0.jpg", "/p/b/a.jpg"}));
    EXPECT_EQ(selectedRows(), Rows{});
    // Sorting differs from moving here: /p/a/y.jpg had the mark at row 2 and goes to row 0, while
    // the mark stays on row 2, now /p/B/0.jpg.
    EXPECT_EQ(focusRow(), 2) << "the focus mark stays at its index";
}

// The menu's natural order compares the numbers in names as numbers; the header keeps the
// character order.
TEST_F(ListOperationsTest, SortingNaturallyFromTheMenuOrdersNumbersByValue) {
    window->setPhotos({PhotoAt("/p/IMG_10.jpg"), PhotoAt("/p/IMG_2.jpg"), PhotoAt("/p/img_1.jpg")});
    select({0}, 2);

    EXPECT_TRUE(recomposes([&] { control<QAction>("sortNaturallyAction")->trigger(); }));
    EXPECT_EQ(paths(), (Names{"/p/img_1.jpg", "/p/IMG_2.jpg", "/p/IMG_10.jpg"}));
    EXPECT_EQ(selectedRows(), Rows{});
    EXPECT_EQ(focusRow(), 2) << "the focus mark stays at its index";
    EXPECT_EQ(control<QAction>("sortNaturallyAction")->text(), QStringLiteral("Sortuj naturalnie"));

    EXPECT_TRUE(recomposes([&] { clickHeaderSection(0); }));
    // Character by character, the dot after the 1 in img_1 sorts before the 0 in IMG_10, and 1
    // sorts before 2, so 10 comes ahead of 2.
    EXPECT_EQ(paths(), (Names{"/p/img_1.jpg", "/p/IMG_10.jpg", "/p/IMG_2.jpg"}));
}

TEST_F(ListOperationsTest, APhotoAddedAfterSortingComesLast) {
    const std::string z = writePhoto(QStringLiteral("z.jpg"));
    const std::string a = writePhoto(QStringLiteral("a.jpg"));
    const std::string m = writePhoto(QStringLiteral("m.jpg"));
    addFiles({z, a});
    clickHeaderSection(0);
    EXPECT_EQ(names(), (Names{"a.jpg", "z.jpg"}));

    // Sorting is done once and is not a lasting order: m.jpg goes to the end, not between a.jpg
    // and z.jpg.
    addFiles({m});
    EXPECT_EQ(names(), (Names{"a.jpg", "z.jpg", "m.jpg"}));
}

// The menu's date order reads the photos' metadata once, into the list's records; the photos
// without a date follow in their order.
TEST_F(ListOperationsTest, SortingByCaptureTimeFromTheMenuPutsDatedPhotosFirst) {
    // Writes a photo with the given capture time; a null date leaves the Exif fields empty, which
    // makes an undated photo.
    const auto dated = [&](const char* name, const char* date) {
        const std::string path = writePhoto(QString::fromLatin1(name));
        test::TestMetadata fields;
        if (date) {
            fields.exif = {{"Exif.Photo.DateTimeOriginal", date}};
        }
        test::WriteTestMetadata(path, fields);
        return path;
    };
    // Dated and undated photos alternate and the times are out of order, so the result shows both
    // rules: 05:00, 12:00 and 21:00 first, then plain before other, as they stood in the list.
    addFiles({dated("noon.jpg", "2026:05:16 12:00:00"), dated("plain.jpg", nullptr),
              dated("dawn.jpg", "2026:05:16 05:00:00"), dated("other.jpg", nullptr),
              dated("dusk.jpg", "2026:05:16 21:00:00")});
    select({0, 1}, 3);

    EXPECT_TRUE(recomposes([&] { control<QAction>("sortByCaptureTimeAction")->trigger(); }));
    EXPECT_EQ(names(), (Names{"dawn.jpg", "noon.jpg", "dusk.jpg", "plain.jpg", "other.jpg"}));
    EXPECT_EQ(selectedRows(), Rows{});
    EXPECT_EQ(focusRow(), 3) << "the focus mark stays at its index";
    // Row 0 is dawn.jpg after the sort. Its tooltip must end with the capture time, written day
    // first and without seconds.
    const QModelIndex dawn = listView()->model()->index(0, 0);
    EXPECT_TRUE(listView()
                    ->model()
                    ->data(dawn, Qt::ToolTipRole)
                    .toString()
                    .endsWith(QStringLiteral("\nData wykonania: 16.05.2026 05:00")));
    EXPECT_EQ(control<QAction>("sortByCaptureTimeAction")->text(),
              QStringLiteral("Sortuj według daty wykonania"));
}

TEST_F(ListOperationsTest, ClickingDimensionsDoesNothing) {
    // The names start out of order, so a sort by mistake would show.
    window->setPhotos(fakePhotos({"C", "A", "B"}));
    select({1}, 1);
    EXPECT_FALSE(recomposes([&] { clickHeaderSection(1); }));
    EXPECT_EQ(names(), (Names{"C", "A", "B"}));
    EXPECT_EQ(selectedRows(), Rows{1});
}

// Showing a photo.

class ShowPhotoTest : public ListOperationsTest {
protected:
    void SetUp() override {
        ListOperationsTest::SetUp();
        for (const auto& [name, size] : kPhotos) {
            photoPaths.push_back(writePhoto(QString::fromUtf8(name), size));
        }
        addFiles(photoPaths);
        // The tests address photos by row, so all three must be in the list; a fatal failure here
        // keeps the test body from running.
        ASSERT_EQ(window->photoList().size(), photoPaths.size());
    }

    // The tests tell by the size of the shown picture which photo is on view.
    QSize shownSize() const { return control<PreviewArea>("preview")->picture().size(); }

    // No two sizes are equal, and none is another one turned on its side, so a size names one
    // photo.
    static constexpr std::pair<const char*, QSize> kPhotos[] = {
        {"wide.jpg", {160, 40}}, {"tall.bmp", {30, 70}}, {"square.jpg", {50, 50}}};

public:
    // In the order of the rows, so an index here is also a row of the list until a test moves
    // something.
    std::vector<std::string> photoPaths;
};

TEST_F(ShowPhotoTest, AClickOnARowShowsItsPhoto) {
    QTest::mouseClick(listView()->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(1));
    EXPECT_EQ(shownSize(), QSize(30, 70));
    EXPECT_EQ(selectedRows(), Rows{1});
}

TEST_F(ShowPhotoTest, MovingWithTheKeyboardShowsThePhotoWithTheFocusMark) {
    QTest::mouseClick(listView()->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(0));
    EXPECT_EQ(shownSize(), QSize(160, 40));
    QTest::keyClick(listView(), Qt::Key_Down);
    EXPECT_EQ(shownSize(), QSize(30, 70));
    // Shift+End extends the selection from row 1 to the last row. Two rows are then selected, and
    // the photo shown is the one at the end the keyboard moved to.
    QTest::keyClick(listView(), Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(shownSize(), QSize(50, 50));
    EXPECT_EQ(selectedRows(), (Rows{1, 2}));
}

// A RAW photo shows the preview its camera embedded, at the preview's size, turned as the photo
// options turn photos: not a develop of its sensor data, whose colours differ here.
TEST_F(ShowPhotoTest, ARawPhotoShowsItsEmbeddedPreview) {
    control<QCheckBox>("rawFiles")->setChecked(true);
    control<QCheckBox>("autoOrient")->setChecked(true);
    const std::string raw = (folder.path() + QStringLiteral("/shot.dng")).toStdString();
    test::DngOptions dng;
    // Preview and sensor data differ in both size and colour, so the checks can tell which one was
    // shown: green 96 x 64 against red 192 x 128.
    dng.preview = test::SolidPicture(96, 64, qRgb(30, 200, 40));
    // Exif orientation 6 asks for a quarter turn, so the upright preview is 64 x 96; a develop of
    // the sensor data would be 128 x 192.
    dng.orientation = 6;
    test::WriteTestDng(raw, test::SolidPicture(192, 128, qRgb(220, 40, 30)), dng);
    addFiles({raw});
    ASSERT_EQ(window->photoList().size(), photoPaths.size() + 1);
    // The RAW photo was added last, so its row equals the number of photos added before it.
    QTest::mouseClick(listView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      rowCentre(int(photoPaths.size())));
    const QImage shown = control<PreviewArea>("preview")->picture();
    EXPECT_EQ(shown.size(), QSize(64, 96));
    EXPECT_TRUE(test::IsNearColour(shown.pixel(32, 48), qRgb(30, 200, 40)))
        << std::hex << shown.pixel(32, 48);
}

TEST_F(ShowPhotoTest, CommandsThatChangeTheSelectionShowNoPhoto) {
    focusList();
    select({1, 2}, 2);
    // select() shows no photo, so this is the size of the sheet's sketch, to which the preview
    // must return.
    const QSize sketch = shownSize();
    run(kMoveUp, Trigger::Shortcut);
    // The focus mark is on square.jpg, which goes from row 2 to row 1; its 50 x 50 picture must
    // not appear just because the mark moved.
    EXPECT_NE(shownSize(), QSize(50, 50));
    QTest::keyClick(listView(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(shownSize(), sketch);
}

TEST_F(ShowPhotoTest, ADeletedPhotoIsReportedAndThePreviewKeepsItsPicture) {
    // The file goes after the list was filled, so its row is still there and the failure comes
    // only when the photo is opened.
    ASSERT_TRUE(QFile::remove(QFile::decodeName(photoPaths[2].c_str())));
    const QImage before = control<PreviewArea>("preview")->picture();

    QTest::mouseClick(listView()->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(2));
    // Stops the test when there is no message, since the lines below read the first one.
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text.toStdString(),
              "Cannot open file \"" + photoPaths[2] + "\". No such file or directory.");
    EXPECT_EQ(dialogs->messages[0].title, QStringLiteral("Morvel"));
    EXPECT_EQ(control<PreviewArea>("preview")->picture(), before);
    // An override cursor covers the whole application until it is restored, so none may remain
    // after the failed opening either.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    dialogs->messages.clear();
}

} // namespace
} // namespace morvel::test
