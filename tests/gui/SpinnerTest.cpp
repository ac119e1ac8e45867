// The spinner's rules: 16-bit value kept in range, typed text taken only when it is an integer in
// range, arrow handler only on a real change, no handler when set from the program.
#include "gui/widgets/Spinner.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace morvel::test {
namespace {

// Drives a spinner in a real, active window and compares its value, its text and the counts of its
// two signals. The fixture starts every test at 7 within 1 to 1000, so a typed text that is
// refused shows up as 7. Typing goes through key events and ends when the focus moves to the line
// edit below, while the leave cases send a focus event straight to the spinner to choose its
// reason.
class SpinnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The window is the parent of both controls and deletes them, so the raw pointers are
        // never freed here.
        spinner = new Spinner(&window);
        other = new QLineEdit(&window);
        other->move(0, 40);
        spinner->setRange(1, 1000);
        spinner->setValue(7);
        window.show();
        window.activateWindow();
        // Keyboard focus moves only inside an active window, so a failure here stops the test
        // before its body runs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Ctrl+A selects the old number so that the keys replace it instead of adding digits to it.
    void typeAndLeave(const QString& text) {
        spinner->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(spinner, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(spinner, text);
        other->setFocus(Qt::TabFocusReason);
    }

    QWidget window;
    Spinner* spinner = nullptr;
    QLineEdit* other = nullptr;
};

struct TypedCase {
    const char* typed;
    int expected;
};

class SpinnerTypingTest : public SpinnerTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(SpinnerTypingTest, TakesOnlyAnIntegerWithinTheRange) {
    QSignalSpy left(spinner, &Spinner::left);
    typeAndLeave(QString::fromUtf8(GetParam().typed));
    EXPECT_EQ(spinner->value(), GetParam().expected);
    EXPECT_EQ(spinner->text(), QLocale().toString(GetParam().expected));
    EXPECT_EQ(left.count(), 1);
}

// 0 and 00 are integers but lie below the minimum of 1, and the result is the old 7, not 1: typed
// text is refused where setValue would clamp.
INSTANTIATE_TEST_SUITE_P(Texts, SpinnerTypingTest,
                         ::testing::Values(TypedCase{"25", 25}, TypedCase{"1000", 1000},
                                           TypedCase{"0", 7}, TypedCase{"00", 7},
                                           TypedCase{"abc", 7}, TypedCase{"", 7}));

// The focus stays in the spinner throughout, so value() has to give 42 while the edit is still
// going on.
TEST_F(SpinnerTest, ATypedValueIsReadBeforeTheFocusLeaves) {
    spinner->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(spinner, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spinner, QStringLiteral("42"));
    EXPECT_EQ(spinner->value(), 42);
}

TEST_F(SpinnerTest, ArrowKeysStepByOneAndReportOnlyRealChanges) {
    QSignalSpy stepped(spinner, &Spinner::stepped);
    spinner->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(spinner, Qt::Key_Up);
    EXPECT_EQ(spinner->value(), 8);
    // Page Up also moves by one, from 8 to 9, and counts as a step.
    QTest::keyClick(spinner, Qt::Key_PageUp);
    EXPECT_EQ(spinner->value(), 9);
    EXPECT_EQ(stepped.count(), 2);

    spinner->setValue(1000);
    // Drops the two steps counted above, so that the zero below speaks for the bound alone.
    stepped.clear();
    QTest::keyClick(spinner, Qt::Key_Up);
    EXPECT_EQ(spinner->value(), 1000);
    EXPECT_EQ(stepped.count(), 0);

    spinner->setValue(1);
    QTest::keyClick(spinner, Qt::Key_Down);
    EXPECT_EQ(spinner->value(), 1) << "no wrapping at the lower bound";
    EXPECT_EQ(stepped.count(), 0);
}

TEST_F(SpinnerTest, SettingFromTheProgramClampsAndReportsNothing) {
    QSignalSpy stepped(spinner, &Spinner::stepped);
    QSignalSpy left(spinner, &Spinner::left);
    spinner->setValue(5000);
    EXPECT_EQ(spinner->value(), 1000);
    spinner->setValue(-5);
    EXPECT_EQ(spinner->value(), 1);
    spinner->setMaximum(3);
    spinner->setValue(10);
    EXPECT_EQ(spinner->value(), 3);
    EXPECT_EQ(stepped.count(), 0);
    EXPECT_EQ(left.count(), 0);
}

TEST_F(SpinnerTest, KeepsToSixteenBits) {
    spinner->setRange(-100000, 100000);
    EXPECT_EQ(spinner->minimum(), -32768);
    EXPECT_EQ(spinner->maximum(), 32767);
    spinner->setMaximum(40000);
    EXPECT_EQ(spinner->maximum(), 32767);
}

TEST_F(SpinnerTest, ShowsTheThousandsSeparator) {
    // The fixture's maximum of 1000 would clamp 10000, and some locales write no separator in a
    // number of four digits.
    spinner->setRange(1, 10000);
    spinner->setValue(10000);
    EXPECT_EQ(spinner->text(), QLocale().toString(10000));
    EXPECT_TRUE(spinner->text().contains(QLocale().groupSeparator()));
}

struct LeaveCase {
    Qt::FocusReason reason;
    bool reported;
};

class SpinnerLeaveTest : public SpinnerTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(SpinnerLeaveTest, ReportsLeavingOnlyForAnotherControl) {
    QSignalSpy left(spinner, &Spinner::left);
    QFocusEvent focusOut(QEvent::FocusOut, GetParam().reason);
    QApplication::sendEvent(spinner, &focusOut);
    EXPECT_EQ(left.count(), GetParam().reported ? 1 : 0);
}

// Switching windows or opening a popup takes the focus away without the user having moved on to
// another control, so neither is reported.
INSTANTIATE_TEST_SUITE_P(Reasons, SpinnerLeaveTest,
                         ::testing::Values(LeaveCase{Qt::TabFocusReason, true},
                                           LeaveCase{Qt::BacktabFocusReason, true},
                                           LeaveCase{Qt::MouseFocusReason, true},
                                           LeaveCase{Qt::ActiveWindowFocusReason, false},
                                           LeaveCase{Qt::PopupFocusReason, false}));

} // namespace
} // namespace morvel::test
