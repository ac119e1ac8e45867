// The list operations through the real side buttons, menu shortcuts and header: moving, removing,
// sorting, selecting all, and showing the photo with the focus mark.
#include "PhotoListFixture.h"

#include "photolist/PhotoEntry.h"
#include "gui/widgets/PreviewArea.h"
#include "gui/widgets/Spinner.h"
#include "support/TestPhotos.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>

namespace morvel::test {
namespace {

using Names = std::vector<std::string>;
using Rows = std::vector<int>;

// A command of the list group, reached through its side button or its shortcut.
struct Command {
    // The button is a pointer to member, so the commands can be constants that exist before any
    // window does.
    const char* name;
    QPushButton* TForm1::*button;
    QKeyCombination shortcut;
};

const Command kMoveUp{"move up", &TForm1::BitBtn4, Qt::CTRL | Qt::Key_Q};
const Command kMoveDown{"move down", &TForm1::BitBtn6, Qt::CTRL | Qt::Key_W};
const Command kRemove{"remove", &TForm1::BitBtn5, QKeyCombination(Qt::Key_Delete)};

enum class Trigger { Button, Shortcut };

// The size is the same for each entry because only the path matters to the sorting test.
std::string MakeEntry(const std::string& path) {
    return MakePhotoEntry(path, 120, 90);
}

class ListOperationsTest : public PhotoListFixture {
protected:
    // A shortcut works only with the focus inside the list group, so the list takes the focus
    // before the key is sent. The button needs no such step.
    void run(const Command& command, Trigger trigger) {
        if (trigger == Trigger::Button) {
            clickOn(window.get()->*command.button);
        } else {
            focusList();
            QTest::keyClick(window->ListBox1, command.shortcut.key(),
                            command.shortcut.keyboardModifiers());
        }
    }

    // Clicks the middle of the section, well away from its edges, where a press would begin a
    // resize instead. Section 0 is the name and section 1 the dimensions.
    void clickHeaderSection(int section) {
        QHeaderView& header = *window->HeaderControl1;
        const int x = header.sectionViewportPosition(section) + header.sectionSize(section) / 2;
        QTest::mouseClick(header.viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(x, header.height() / 2));
    }
};

// Rows count from 0. The focus mark belongs to a photo and not to a row, so expectedFocus is where
// that photo ends up, selected or not.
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

std::ostream& operator<<(std::ostream& out, const MoveCase& c) {
    return out << c.command->name << ": " << c.what;
}

// In "two apart", B passes A and D passes C, giving B A D C E with rows 0 and 2 selected; A held
// the focus and was passed, so the mark goes from 0 to 1. In "the photo passed over", both B and C
// pass A, so its mark goes from 0 to 2.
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

class MoveTest : public ListOperationsTest,
                 public ::testing::WithParamInterface<std::tuple<MoveCase, Trigger>> {};

TEST_P(MoveTest, SelectedPhotosMoveOnePlaceAndStaySelected) {
    const MoveCase& c = std::get<0>(GetParam());
    const Trigger trigger = std::get<1>(GetParam());
    window->setPhotoEntries(FakeEntries(c.list));
    // The focus is given before the selection is set, so that taking it cannot disturb the rows
    // and the focus mark under test. When run asks for the focus again, the list already has it.
    if (trigger == Trigger::Shortcut)
        focusList();
    select(c.selected, c.focus);

    EXPECT_TRUE(recomposes([&] { run(*c.command, trigger); }));
    EXPECT_EQ(names(), c.expected);
    EXPECT_EQ(selectedRows(), c.expectedSelected);
    EXPECT_EQ(focusRow(), c.expectedFocus);
}

// Runs each case by button and by shortcut, so both ways must give the same result.
INSTANTIATE_TEST_SUITE_P(Moves, MoveTest,
                         ::testing::Combine(::testing::ValuesIn(kMoveCases),
                                            ::testing::Values(Trigger::Button, Trigger::Shortcut)));

struct RefusedMove {
    const char* what;
    Names list;
    Rows selected;
};

// With the first and last photos selected, the first blocks the move up and the last blocks the
// move down. A single photo blocks both.
const RefusedMove kRefusedMoves[] = {
    {"nothing selected", {"A", "B", "C"}, {}},
    {"a single photo", {"A"}, {0}},
    {"first and last selected", {"A", "B", "C"}, {0, 2}},
};

TEST_F(ListOperationsTest, AMoveThatCannotBeMadeChangesAndComposesNothing) {
    for (const RefusedMove& c : kRefusedMoves) {
        for (const Command* command : {&kMoveUp, &kMoveDown}) {
            SCOPED_TRACE(std::string(command->name) + ": " + c.what);
            // The list is filled anew for each command, so one command's outcome cannot carry over
            // to the next.
            window->setPhotoEntries(FakeEntries(c.list));
            select(c.selected);
            EXPECT_FALSE(recomposes([&] { run(*command, Trigger::Button); }));
            EXPECT_EQ(names(), c.list);
            EXPECT_EQ(selectedRows(), c.selected);
        }
    }
}

// One selected photo at the edge stops the whole move. If only A were held back, C would pass B
// and give A C B D; the second half checks the same at the bottom with D.
TEST_F(ListOperationsTest, MovingTheTopPhotoUpLeavesTheOthersWhereTheyAre) {
    window->setPhotoEntries(FakeEntries({"A", "B", "C", "D"}));
    select({0, 2});
    run(kMoveUp, Trigger::Button);
    EXPECT_EQ(names(), (Names{"A", "B", "C", "D"}));
    select({1, 3});
    run(kMoveDown, Trigger::Button);
    EXPECT_EQ(names(), (Names{"A", "B", "C", "D"}));
}

class RemoveTest : public ListOperationsTest, public ::testing::WithParamInterface<Trigger> {};

// Edit3 starts at 3 so that its reset to 1 can be seen. Two of five photos go, so Edit4 and both
// upper limits become 3.
TEST_P(RemoveTest, RemovesTheSelectedPhotosAndResetsTheGrid) {
    window->setPhotoEntries(FakeEntries({"A", "B", "C", "D", "E"}));
    window->Edit3->setValue(3);
    if (GetParam() == Trigger::Shortcut)
        focusList();
    select({1, 3}, 3);

    EXPECT_TRUE(recomposes([&] { run(kRemove, GetParam()); }));
    EXPECT_EQ(names(), (Names{"A", "C", "E"}));
    EXPECT_EQ(selectedRows(), Rows{});
    EXPECT_EQ(window->Edit3->value(), 1);
    EXPECT_EQ(window->Edit4->value(), 3);
    EXPECT_EQ(window->Edit3->maximum(), 3);
    EXPECT_EQ(window->Edit4->maximum(), 3);
}

INSTANTIATE_TEST_SUITE_P(Triggers, RemoveTest,
                         ::testing::Values(Trigger::Button, Trigger::Shortcut));

// The reset does not depend on anything being removed: Edit3 goes from 2 back to 1, and Edit4 from
// 3 to the full count of 5.
TEST_F(ListOperationsTest, RemovingNothingStillResetsTheGridAndRecomposes) {
    window->setPhotoEntries(FakeEntries({"A", "B", "C", "D", "E"}));
    window->Edit3->setValue(2);
    window->Edit4->setValue(3);
    select({});

    EXPECT_TRUE(recomposes([&] { run(kRemove, Trigger::Button); }));
    EXPECT_EQ(names(), (Names{"A", "B", "C", "D", "E"}));
    EXPECT_EQ(window->Edit3->value(), 1);
    EXPECT_EQ(window->Edit4->value(), 5);
}

// An empty list has nothing to compose, so the preview must keep the picture it had while the
// controls that need photos are disabled.
TEST_F(ListOperationsTest, SelectAllThenRemoveEmptiesTheListAndKeepsTheLastPicture) {
    window->setPhotoEntries(FakeEntries({"A", "B", "C"}));
    const QImage lastPicture = window->Image1->picture();
    focusList();
    QTest::keyClick(window->ListBox1, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selectedRows(), (Rows{0, 1, 2}));

    run(kRemove, Trigger::Shortcut);
    EXPECT_TRUE(names().empty());
    EXPECT_FALSE(window->Edit1->isEnabled());
    EXPECT_FALSE(window->BitBtn3->isEnabled());
    EXPECT_EQ(window->Image1->picture(), lastPicture);
}

TEST_F(ListOperationsTest, ARightClickKeepsTheSelectionTheMenuActsOn) {
    window->setPhotoEntries(FakeEntries({"A", "B", "C", "D", "E"}));
    select({0, 2}, 2);
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        // Row 3 is not selected, so a click that acted like a left click would replace the
        // selection or move the focus mark.
        QTest::mouseClick(window->ListBox1->viewport(), button, Qt::NoModifier, rowCentre(3));
        EXPECT_EQ(selectedRows(), (Rows{0, 2})) << button;
        EXPECT_EQ(focusRow(), 2) << button;
    }
    // Runs the menu action directly without opening the menu. A and C go, which shows that the
    // action uses the selection the clicks left alone.
    window->Usuzaznaczoneplikizlisty1->trigger();
    EXPECT_EQ(names(), (Names{"B", "D", "E"}));
}

TEST_F(ListOperationsTest, SelectAllFromTheMenuSelectsEveryPhotoAndComposesNothing) {
    window->setPhotoEntries(FakeEntries({"A", "B", "C", "D"}));
    select({1}, 1);
    const QImage picture = window->Image1->picture();

    EXPECT_FALSE(recomposes([&] { window->Zaznaczwszystko1->trigger(); }));
    EXPECT_EQ(selectedRows(), (Rows{0, 1, 2, 3}));
    EXPECT_EQ(window->Image1->picture(), picture) << "select all shows no photo";
}

// The same key is tried in both places: in Edit6 it must do nothing, while on BitBtn9 it moves B
// above A. The second half shows that the key does work and was not just lost in the first.
TEST_F(ListOperationsTest, TheShortcutsActOnlyWithTheFocusInTheListGroup) {
    window->setPhotoEntries(FakeEntries({"A", "B", "C"}));
    select({1}, 1);
    window->Edit6->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(window->Edit6, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(names(), (Names{"A", "B", "C"}));

    window->BitBtn9->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(window->BitBtn9, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(names(), (Names{"B", "A", "C"})) << "a side button is inside the group";
}

// The whole path is compared, not the file name; by name alone 0.jpg would come first. Ignoring
// case, the keys run /p/a/y.jpg, /p/a/z.jpg, /p/b/0.jpg, /p/b/a.jpg. The focus mark stays on row
// 2, although that row now holds another photo.
TEST_F(ListOperationsTest, ClickingNameSortsByPathIgnoringCaseAndClearsTheSelection) {
    window->setPhotoEntries({MakeEntry("/p/b/a.jpg"), MakeEntry("/p/A/z.jpg"),
                             MakeEntry("/p/a/y.jpg"), MakeEntry("/p/B/0.jpg")});
    select({0, 3}, 2);

    EXPECT_TRUE(recomposes([&] { clickHeaderSection(0); }));
    EXPECT_EQ(paths(), (Names{"/p/a/y.jpg", "/p/A/z.jpg", "/p/B/0.jpg", "/p/b/a.jpg"}));
    EXPECT_EQ(selectedRows(), Rows{});
    EXPECT_EQ(focusRow(), 2) << "the focus mark stays at its index";
}

// Sorting is done once on a click and is not a lasting order: if it were kept, m.jpg would land
// between a.jpg and z.jpg.
TEST_F(ListOperationsTest, APhotoAddedAfterSortingComesLast) {
    const std::string z = writePhoto(QStringLiteral("z.jpg"));
    const std::string a = writePhoto(QStringLiteral("a.jpg"));
    const std::string m = writePhoto(QStringLiteral("m.jpg"));
    // The file dialog's answer has to be queued before the click that asks for it.
    dialogs->openAnswers.push_back({QFile::decodeName(z.c_str()), QFile::decodeName(a.c_str())});
    clickOn(window->BitBtn1);
    clickHeaderSection(0);
    EXPECT_EQ(names(), (Names{"a.jpg", "z.jpg"}));

    dialogs->openAnswers.push_back({QFile::decodeName(m.c_str())});
    clickOn(window->BitBtn1);
    EXPECT_EQ(names(), (Names{"a.jpg", "z.jpg", "m.jpg"}));
}

TEST_F(ListOperationsTest, ClickingDimensionsDoesNothing) {
    window->setPhotoEntries(FakeEntries({"C", "A", "B"}));
    select({1}, 1);
    EXPECT_FALSE(recomposes([&] { clickHeaderSection(1); }));
    EXPECT_EQ(names(), (Names{"C", "A", "B"}));
    EXPECT_EQ(selectedRows(), Rows{1});
}

// Showing a photo.

class ShowPhotoTest : public ListOperationsTest {
protected:
    // The base class has to set up first, since the window and the dialogs are used here. The
    // photos are real files taken in through the add button, because showing one reads it from
    // disk. The final count stops the test if a file was not taken in.
    void SetUp() override {
        ListOperationsTest::SetUp();
        for (const auto& [name, size] : kPhotos)
            photoPaths.push_back(writePhoto(QString::fromUtf8(name), size));
        QStringList chosen;
        for (const std::string& path : photoPaths)
            chosen << QFile::decodeName(path.c_str());
        dialogs->openAnswers.push_back(chosen);
        clickOn(window->BitBtn1);
        ASSERT_EQ(window->photoList().size(), photoPaths.size());
    }

    QSize shownSize() const { return window->Image1->picture().size(); }

    // Each photo has a size of its own, so the size of the picture shown is enough to tell which
    // photo it is.
    static constexpr std::pair<const char*, QSize> kPhotos[] = {
        {"wide.jpg", {160, 40}}, {"tall.bmp", {30, 70}}, {"square.jpg", {50, 50}}};
    std::vector<std::string> photoPaths;
};

TEST_F(ShowPhotoTest, AClickOnARowShowsItsPhoto) {
    QTest::mouseClick(window->ListBox1->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(1));
    EXPECT_EQ(shownSize(), QSize(30, 70));
    EXPECT_EQ(selectedRows(), Rows{1});
}

// Shift+End stretches the selection from row 1 to row 2. Two photos are then selected, and the one
// shown must be the one with the focus mark, 50 by 50.
TEST_F(ShowPhotoTest, MovingWithTheKeyboardShowsThePhotoWithTheFocusMark) {
    QTest::mouseClick(window->ListBox1->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(0));
    EXPECT_EQ(shownSize(), QSize(160, 40));
    QTest::keyClick(window->ListBox1, Qt::Key_Down);
    EXPECT_EQ(shownSize(), QSize(30, 70));
    QTest::keyClick(window->ListBox1, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(shownSize(), QSize(50, 50));
    EXPECT_EQ(selectedRows(), (Rows{1, 2}));
}

// The focus mark is on the 50 by 50 photo, so showing it would give that size. The move composes a
// new sketch instead, and selecting all must leave that sketch in place.
TEST_F(ShowPhotoTest, CommandsThatChangeTheSelectionShowNoPhoto) {
    focusList();
    select({1, 2}, 2);
    const QSize sketch = shownSize();
    run(kMoveUp, Trigger::Shortcut);
    EXPECT_NE(shownSize(), QSize(50, 50));
    QTest::keyClick(window->ListBox1, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(shownSize(), sketch);
}

// The file is removed after intake, so its entry is still in the list and the click tries to open
// it.
TEST_F(ShowPhotoTest, ADeletedPhotoIsReportedAndThePreviewKeepsItsPicture) {
    ASSERT_TRUE(QFile::remove(QFile::decodeName(photoPaths[2].c_str())));
    const QImage before = window->Image1->picture();

    QTest::mouseClick(window->ListBox1->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(2));
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text.toStdString(),
              "Cannot open file \"" + photoPaths[2] + "\". No such file or directory.");
    EXPECT_EQ(dialogs->messages[0].title, QStringLiteral("Morvel"));
    EXPECT_EQ(window->Image1->picture(), before);
    // A wait cursor set while loading has to be taken off on the failing path as well, or it would
    // stay over the whole application.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    dialogs->messages.clear();
}

} // namespace
} // namespace morvel::test
