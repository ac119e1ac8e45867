// The events of the parameter controls: which recompose the sketch, the column and row coupling,
// and the title's Enter rule.
#include "MainWindowFixture.h"

#include "gui/widgets/EditBox.h"
#include "gui/widgets/Spinner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

namespace morvel::test {
namespace {

// The order is that of the pages: the values are passed to setCurrentIndex, so kInfo has to stay 1
// and kTitle 3.
enum Tab { kCells, kInfo, kBackground, kTitle, kOther };

struct EventCase {
    // Becomes the test's name suffix, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    Tab tab;
    std::function<void(MainWindowFixture&, TForm1&)> action;
    bool recomposes;
};

// Sends a real key press, because setValue from the program does not run the handlers under test.
void StepUp(QWidget* spinner) {
    spinner->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(spinner, Qt::Key_Up);
}

// The fixture of the event table: photos in the list and every group enabled.
class ParameterEventsTest : public MainWindowFixture,
                            public ::testing::WithParamInterface<EventCase> {
protected:
    void SetUp() override {
        // The base class builds the window first. Photos come next, since the groups stay disabled
        // while the list is empty, and only then can the clicks on the master boxes take effect.
        MainWindowFixture::SetUp();
        addPhotos(4);
        for (auto [tab, master] :
             {std::pair{kInfo, window->CheckBox1}, std::pair{kBackground, window->CheckBox5},
              std::pair{kTitle, window->CheckBox7}}) {
            // Brings the page up first, so that the box is visible when the click reaches it.
            window->PageControl1->setCurrentIndex(tab);
            clickOn(master);
        }
    }
};

// Tabs out without typing anything, so a case built on this checks the exit event itself and not a
// change of text.
void Leave(MainWindowFixture& fixture, QWidget* box) {
    box->setFocus(Qt::MouseFocusReason);
    fixture.pressTab(box);
}

void Click(MainWindowFixture& fixture, QWidget* control) {
    fixture.clickOn(control);
}

// Down moves the closed list to its next entry, as a user would do it from the keyboard; the entry
// selected beforehand must not be the last one.
void ChooseNext(QComboBox* list) {
    list->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(list, Qt::Key_Down);
}

TEST_P(ParameterEventsTest, RecomposesTheSketchOrNot) {
    window->PageControl1->setCurrentIndex(GetParam().tab);
    // Moves the focus to a button before measuring. Otherwise the action could take it from a
    // parameter box, and that box's exit event might recompose the sketch in place of the event
    // being tested.
    parkFocus();
    EXPECT_EQ(recomposes([&] { GetParam().action(*this, *window); }), GetParam().recomposes);
}

// SetUp has already ticked CheckBox1, CheckBox5 and CheckBox7, so their cases cover the click that
// unticks them. The false rows matter as much as the true ones: they pin down which controls must
// leave the sketch alone.
INSTANTIATE_TEST_SUITE_P(
    Events, ParameterEventsTest,
    ::testing::Values(
        EventCase{"UpDown1", kCells, [](auto&, TForm1& w) { StepUp(w.Edit1); }, true},
        EventCase{"UpDown2", kCells, [](auto&, TForm1& w) { StepUp(w.Edit2); }, true},
        EventCase{"UpDown5", kCells, [](auto&, TForm1& w) { StepUp(w.Edit5); }, true},
        EventCase{"UpDown6", kCells, [](auto&, TForm1& w) { StepUp(w.Edit6); }, false},
        EventCase{"Edit1Exit", kCells, [](auto& f, TForm1& w) { Leave(f, w.Edit1); }, true},
        EventCase{"Edit2Exit", kCells, [](auto& f, TForm1& w) { Leave(f, w.Edit2); }, true},
        EventCase{"Edit3Exit", kCells, [](auto& f, TForm1& w) { Leave(f, w.Edit3); }, true},
        EventCase{"Edit4Exit", kCells, [](auto& f, TForm1& w) { Leave(f, w.Edit4); }, true},
        EventCase{"Edit5Exit", kCells, [](auto& f, TForm1& w) { Leave(f, w.Edit5); }, true},
        EventCase{"Edit8Exit", kTitle, [](auto& f, TForm1& w) { Leave(f, w.Edit8); }, true},
        EventCase{"Edit8Typing", kTitle,
                  [](auto&, TForm1& w) {
                      w.Edit8->setFocus(Qt::MouseFocusReason);
                      // The focus stays in the box, so neither Enter nor an exit event has taken
                      // the title yet and the sketch must remain as it was.
                      QTest::keyClicks(w.Edit8, QStringLiteral("Wakacje"));
                  },
                  false},
        EventCase{"Edit8Enter", kTitle,
                  [](auto&, TForm1& w) {
                      w.Edit8->setFocus(Qt::MouseFocusReason);
                      QTest::keyClicks(w.Edit8, QStringLiteral("Wakacje"));
                      // Enter takes the title while the focus is still in the box; the
                      // recomposition therefore cannot come from leaving it.
                      QTest::keyClick(w.Edit8, Qt::Key_Return);
                  },
                  true},
        EventCase{"CheckBox1", kInfo, [](auto& f, TForm1& w) { Click(f, w.CheckBox1); }, true},
        EventCase{"CheckBox2", kInfo, [](auto& f, TForm1& w) { Click(f, w.CheckBox2); }, true},
        EventCase{"CheckBox3", kInfo, [](auto& f, TForm1& w) { Click(f, w.CheckBox3); }, true},
        EventCase{"CheckBox4", kInfo, [](auto& f, TForm1& w) { Click(f, w.CheckBox4); }, true},
        EventCase{"CheckBox6", kCells, [](auto& f, TForm1& w) { Click(f, w.CheckBox6); }, true},
        EventCase{"CheckBox5", kBackground, [](auto& f, TForm1& w) { Click(f, w.CheckBox5); },
                  false},
        EventCase{"CheckBox7", kTitle, [](auto& f, TForm1& w) { Click(f, w.CheckBox7); }, true},
        EventCase{"CheckBox8", kOther, [](auto& f, TForm1& w) { Click(f, w.CheckBox8); }, false},
        EventCase{"CheckBox9", kOther, [](auto& f, TForm1& w) { Click(f, w.CheckBox9); }, false},
        EventCase{"ComboBox2", kInfo, [](auto&, TForm1& w) { ChooseNext(w.ComboBox2); }, true},
        EventCase{"ComboBox3", kTitle, [](auto&, TForm1& w) { ChooseNext(w.ComboBox3); }, true},
        EventCase{"ComboBox4", kTitle, [](auto&, TForm1& w) { ChooseNext(w.ComboBox4); }, true},
        EventCase{"ComboBox1", kBackground, [](auto&, TForm1& w) { ChooseNext(w.ComboBox1); },
                  false}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return info.param.name; });

// --- Columns and rows -------------------------------------------------------------------------

struct CouplingCase {
    const char* name;
    bool typeColumns; // otherwise the rows
    // Text and not a number, so that the cases can also type something the spinner refuses.
    const char* typed;
    int columns;
    int rows;
};

class GridCouplingTest : public MainWindowFixture,
                         public ::testing::WithParamInterface<CouplingCase> {};

// The count that was not typed becomes the photo count divided by the typed one, rounded up: 10
// photos in 3 columns need 4 rows, and 3 rows need 4 columns. A refused entry such as 0 or abc
// leaves the grid at 1 by 10, as the intake set it.
TEST_P(GridCouplingTest, TheOtherCountHoldsEveryPhoto) {
    addPhotos(10);
    Spinner* typedInto = GetParam().typeColumns ? window->Edit3 : window->Edit4;
    typeInto(typedInto, QString::fromUtf8(GetParam().typed));
    // Leaving the spinner is what takes the typed number and couples the other count.
    pressTab(typedInto);
    EXPECT_EQ(window->Edit3->value(), GetParam().columns);
    EXPECT_EQ(window->Edit4->value(), GetParam().rows);
    // Cells have their design size of 200 by 200 and the margin adds nothing to the sheet: 3
    // columns and 4 rows give [600]x[800].
    EXPECT_EQ(window->Label6->text(), QStringLiteral("Wymiary Indeksu : [%1]x[%2]")
                                          .arg(200 * GetParam().columns)
                                          .arg(200 * GetParam().rows));
}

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

// Starts from 1 column and 10 rows. Up gives 2 columns, so 10 / 2 = 5 rows; Down then gives 4
// rows, and 10 / 4 rounded up is 3 columns. The coupling works in both directions.
TEST_F(GridTest, ArrowsCoupleTheCountsToo) {
    addPhotos(10);
    StepUp(window->Edit3);
    EXPECT_EQ(window->Edit3->value(), 2);
    EXPECT_EQ(window->Edit4->value(), 5);
    window->Edit4->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(window->Edit4, Qt::Key_Down);
    EXPECT_EQ(window->Edit4->value(), 4);
    EXPECT_EQ(window->Edit3->value(), 3);
}

TEST_F(GridTest, AnUntakenNumberStillRecomputesFromTheKeptValue) {
    addPhotos(10);
    typeInto(window->Edit3, QStringLiteral("3"));
    pressTab(window->Edit3);
    // Tab has passed the focus on to another control; parking it keeps that control's exit event
    // out of the measurement.
    parkFocus();
    // Leaves 3 columns beside 7 rows, a pair the coupling would not produce. The refused 0 keeps
    // the 3, and the exit still has to bring the rows back to 4.
    window->Edit4->setValue(7); // from the program: no coupling
    EXPECT_TRUE(recomposes([&] {
        typeInto(window->Edit3, QStringLiteral("0"));
        pressTab(window->Edit3);
    }));
    EXPECT_EQ(window->Edit3->value(), 3);
    EXPECT_EQ(window->Edit4->value(), 4);
}

TEST_F(GridTest, AnArrowAtTheMaximumChangesAndRecomposesNothing) {
    addPhotos(6);
    typeInto(window->Edit3, QStringLiteral("6"));
    pressTab(window->Edit3);
    // The maximum is the number of photos, so the next arrow has nowhere to go.
    ASSERT_EQ(window->Edit3->maximum(), 6);
    parkFocus();
    // The helper has already changed the cell width, so even a recomposition with an unchanged
    // grid would show up in the label.
    EXPECT_FALSE(recomposes([&] { StepUp(window->Edit3); }));
    EXPECT_EQ(window->Edit3->value(), 6);
    EXPECT_EQ(window->Edit4->value(), 1);
}

TEST_F(GridTest, EachIntakeResetsTheGridToOneColumnAndARowPerPhoto) {
    const std::vector<std::string> five = addPhotos(5);
    typeInto(window->Edit3, QStringLiteral("2"));
    pressTab(window->Edit3);
    std::vector<std::string> eight = five;
    // These files reuse the names photo0.jpg to photo2.jpg, so the list names three files twice.
    // Duplicates count as photos of their own: the grid gets 8 rows, not 5.
    for (const std::string& entry : writePhotos(3))
        eight.push_back(entry);
    window->setPhotoEntries(eight);
    EXPECT_EQ(window->Edit3->value(), 1);
    EXPECT_EQ(window->Edit4->value(), 8);
    EXPECT_EQ(window->Edit3->maximum(), 8);
    EXPECT_EQ(window->Edit4->maximum(), 8);
}

// Sketches of long lists stay small with 1 x 1 cells and no margin.
TEST_F(GridTest, TheGridFollowsListsPastTheFirstMaximumUpToSixteenBits) {
    window->Edit1->setValue(1);
    window->Edit2->setValue(1);
    window->Edit5->setValue(0);
    // One file is enough, because the lists below repeat its entry; writing 40000 pictures would
    // only cost time.
    const std::string entry = writePhotos(1).front();
    for (int photos : {1001, 40000}) {
        window->setPhotoEntries(std::vector<std::string>(static_cast<std::size_t>(photos), entry));
        // 1001 photos get 1001 rows, while 40000 are cut to 32767, the largest signed 16-bit
        // number. The maximum, the value and the sheet height all have to agree on it.
        const int rows = std::min(photos, 32767);
        EXPECT_EQ(window->Edit4->maximum(), rows);
        EXPECT_EQ(window->Edit4->value(), rows);
        EXPECT_EQ(window->Label6->text(), QStringLiteral("Wymiary Indeksu : [1]x[%1]").arg(rows));
    }
}

} // namespace
} // namespace morvel::test
