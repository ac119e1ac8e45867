// The spinner's rules: 16-bit value kept in range, typed text taken only when it is an integer in
// range (and kept in the box until it is applied), Enter applying it like leaving the box, arrow
// handler only on a real change, no handler when set from the program.
#include "gui/widgets/Spinner.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <tuple>

namespace morvel::test {
namespace {

// The ways a typed text is applied.
enum class Apply { LeavingForAnotherControl, Return, KeypadEnter };

// The result becomes part of the generated test names, so each string must hold just letters,
// digits or underscores and differ from the others.
std::string ApplyName(Apply how) {
    switch (how) {
    case Apply::LeavingForAnotherControl:
        return "Leaving";
    case Apply::Return:
        return "Return";
    case Apply::KeypadEnter:
        return "KeypadEnter";
    }
    // Reached just for a value outside the enumeration; the switch has no default, so a compiler
    // that warns about unhandled enumerators can point at a new one.
    return "Unknown";
}

// Puts a spinner and a second control into a real, active window, because typing and leaving are
// tested through Qt's own key and focus events. GoogleTest builds a fresh fixture for each test,
// so no value or focus carries over from one to the next.
class SpinnerTest : public ::testing::Test {
protected:
    // Lies inside every range of the typed cases, even 1..10, and equals none of the accepted
    // numbers. A result of 7 therefore shows that the typed text was refused.
    static constexpr int kValueBeforeTyping = 7;

    void SetUp() override {
        spinner = new Spinner(&window);
        // Gives the focus somewhere to go: the spinner gets a genuine focus-out event when this
        // box takes the focus.
        other = new QLineEdit(&window);
        other->move(0, 40);
        // The range comes before the value because setting a value clamps it to the range in
        // force.
        spinner->setRange(1, 1000);
        spinner->setValue(kValueBeforeTyping);
        window.show();
        window.activateWindow();
        // Qt delivers focus changes just to widgets of the active window, so the tests would be
        // meaningless without this wait. A fatal failure here makes GoogleTest skip the test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Replaces the whole text of the box by the given keystrokes.
    void type(const QString& text) {
        spinner->setFocus(Qt::MouseFocusReason);
        // Selecting everything and deleting it empties the box whatever it held, so an empty text
        // to type leaves a blank box, as the case "Nothing" needs.
        QTest::keyClick(spinner, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(spinner, Qt::Key_Delete);
        // The characters arrive one by one, so a text passes through its shorter forms: "150" is
        // first "1", then "15".
        QTest::keyClicks(spinner, text);
    }

    void apply(Apply how) {
        switch (how) {
        case Apply::LeavingForAnotherControl:
            // The spinner is not told directly; it learns of the leaving from the focus-out event
            // that Qt sends when the other box takes the focus.
            other->setFocus(Qt::TabFocusReason);
            break;
        case Apply::Return:
            QTest::keyClick(spinner, Qt::Key_Return);
            break;
        case Apply::KeypadEnter:
            // The keypad's Enter has its own key code, distinct from Key_Return, so handling one
            // does not cover the other.
            QTest::keyClick(spinner, Qt::Key_Enter, Qt::KeypadModifier);
            break;
        }
    }

public:
    // Owns the two controls below as their parent and deletes them in its destructor, so the
    // pointers must not be deleted by the tests.
    QWidget window;
    Spinner* spinner = nullptr;
    QLineEdit* other = nullptr;
};

// One text typed into one range. The expected value is the typed number if it is accepted,
// otherwise kValueBeforeTyping: "1001" in 1..1000 expects 7.
struct TypedCase {
    const char* name;
    int minimum;
    int maximum;
    const char* typed;
    int expected;
};

// GoogleTest finds this overload by the argument's type and uses it to describe a failed
// parameter, for example "1001" in 1..1000, instead of dumping its bytes.
void PrintTo(const TypedCase& typedCase, std::ostream* out) {
    *out << '"' << typedCase.typed << "\" in " << typedCase.minimum << ".." << typedCase.maximum;
}

void PrintTo(Apply how, std::ostream* out) {
    *out << ApplyName(how);
}

// Crosses each typed text with each way of applying it, 13 texts by 3 ways, which makes 39 tests.
class SpinnerTypingTest : public SpinnerTest,
                          public ::testing::WithParamInterface<std::tuple<TypedCase, Apply>> {};

// Follows one text through two stages: while typing, the box shows the raw text and nothing is
// reported; on applying, the box is rewritten from the value in force and one report goes out.
// With "00" in 1..1000 the box goes from "00" to "7".
TEST_P(SpinnerTypingTest, TakesOnlyAnIntegerWithinTheRangeAndKeepsThePreviousValueOtherwise) {
    const auto& [typedCase, how] = GetParam();
    const QString typed = QString::fromUtf8(typedCase.typed);
    // Applied text is formatted by the locale, so even an accepted "1000" may change in the box,
    // gaining a group separator.
    const QString expectedText = QLocale().toString(typedCase.expected);
    spinner->setRange(typedCase.minimum, typedCase.maximum);
    spinner->setValue(kValueBeforeTyping);
    // The spy is attached after the range and value are set, so its count covers just the typing
    // and the applying.
    QSignalSpy committed(spinner, &Spinner::committed);
    int valueWhenCommitted = 0;
    QString textWhenCommitted;
    // Captures the value and text at the moment of the signal. Reading them after apply() returns
    // could not tell whether the report came before or after the text was taken over.
    QObject::connect(spinner, &Spinner::committed, spinner, [&] {
        valueWhenCommitted = spinner->value();
        textWhenCommitted = spinner->text();
    });

    type(typed);
    EXPECT_EQ(spinner->text(), typed) << "every keystroke stays in the box while typing";
    // For "1001" the numbers 1, 10 and 100 are in range on the way, yet the last digit must bring
    // back 7 and not leave 100.
    EXPECT_EQ(spinner->value(), typedCase.expected) << "the value in force while typing";
    EXPECT_EQ(committed.count(), 0);

    apply(how);
    EXPECT_EQ(spinner->value(), typedCase.expected);
    EXPECT_EQ(spinner->text(), expectedText);
    EXPECT_EQ(committed.count(), 1);
    EXPECT_EQ(valueWhenCommitted, typedCase.expected) << "reported after the text was applied";
    EXPECT_EQ(textWhenCommitted, expectedText);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SpinnerTypingTest,
    ::testing::Combine(
        ::testing::Values(TypedCase{"WithinTheRange", 1, 1000, "25", 25},
                          TypedCase{"TheMaximum", 1, 1000, "1000", 1000},
                          TypedCase{"TheMinimum", 1, 1000, "1", 1},
                          TypedCase{"ANegativeNumberWithinTheRange", -50, 50, "-5", -5},
                          TypedCase{"BelowTheMinimum", 1, 1000, "0", 7},
                          TypedCase{"TwoZeros", 1, 1000, "00", 7},
                          TypedCase{"ANegativeNumberBelowTheRange", 1, 1000, "-5", 7},
                          TypedCase{"JustOverTheMaximum", 1, 1000, "1001", 7},
                          TypedCase{"OverAMaximumOfAHundred", 1, 100, "150", 7},
                          TypedCase{"OverAMaximumOfTen", 1, 10, "11", 7},
                          TypedCase{"AFraction", 1, 1000, "2.5", 7},
                          TypedCase{"Letters", 1, 1000, "abc", 7},
                          TypedCase{"Nothing", 1, 1000, "", 7}),
        ::testing::Values(Apply::LeavingForAnotherControl, Apply::Return, Apply::KeypadEnter)),
    [](const auto& info) {
        // Yields names such as "TwoZeros_Return"; GoogleTest requires them to be unique within the
        // suite.
        return std::string(std::get<0>(info.param).name) + "_" + ApplyName(std::get<1>(info.param));
    });

TEST_F(SpinnerTest, ATypedValueIsReadBeforeTheFocusLeaves) {
    spinner->setFocus(Qt::MouseFocusReason);
    // The selection is not deleted here: the first digit typed replaces it.
    QTest::keyClick(spinner, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spinner, QStringLiteral("42"));
    EXPECT_EQ(spinner->value(), 42);
}

TEST_F(SpinnerTest, TypingOverTheMaximumReturnsToTheValueFromBeforeTheTyping) {
    // With a maximum of 100, the prefix "15" is accepted and the full "150" is not, so the value
    // goes 7, 15, 7 and, after Backspace, 15 again.
    spinner->setRange(1, 100);
    type(QStringLiteral("15"));
    EXPECT_EQ(spinner->value(), 15);
    QTest::keyClick(spinner, Qt::Key_0);
    EXPECT_EQ(spinner->text(), QStringLiteral("150"));
    EXPECT_EQ(spinner->value(), kValueBeforeTyping) << "not the 15 typed on the way";
    QTest::keyClick(spinner, Qt::Key_Backspace);
    EXPECT_EQ(spinner->value(), 15);
    apply(Apply::LeavingForAnotherControl);
    EXPECT_EQ(spinner->value(), 15);
    EXPECT_EQ(spinner->text(), QStringLiteral("15"));
}

// The report does not depend on a change of value: two key presses give two reports while the
// value stays 7.
TEST_F(SpinnerTest, EnterReportsTheValueEvenWhenNothingWasTyped) {
    QSignalSpy committed(spinner, &Spinner::committed);
    spinner->setFocus(Qt::MouseFocusReason);
    apply(Apply::Return);
    apply(Apply::KeypadEnter);
    EXPECT_EQ(committed.count(), 2);
    EXPECT_EQ(spinner->value(), kValueBeforeTyping);
    EXPECT_TRUE(spinner->hasFocus()) << "Enter applies the text without leaving the box";
}

TEST_F(SpinnerTest, ArrowKeysStepByOneAndReportOnlyRealChanges) {
    QSignalSpy stepped(spinner, &Spinner::stepped);
    spinner->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(spinner, Qt::Key_Up);
    EXPECT_EQ(spinner->value(), 8);
    // Page Up moves by one here, from 8 to 9, whereas a plain Qt spin box would move by ten steps.
    QTest::keyClick(spinner, Qt::Key_PageUp);
    EXPECT_EQ(spinner->value(), 9);
    EXPECT_EQ(stepped.count(), 2);

    spinner->setValue(1000);
    // Drops the two reports counted so far, so the zeros below belong to the presses at the
    // bounds.
    stepped.clear();
    QTest::keyClick(spinner, Qt::Key_Up);
    EXPECT_EQ(spinner->value(), 1000);
    EXPECT_EQ(stepped.count(), 0);

    spinner->setValue(1);
    QTest::keyClick(spinner, Qt::Key_Down);
    EXPECT_EQ(spinner->value(), 1) << "no wrapping at the lower bound";
    EXPECT_EQ(stepped.count(), 0);
}

// The step starts from the 7 in force, neither from the refused 150 nor from the maximum, and the
// new value 8 replaces the text in the box.
TEST_F(SpinnerTest, AnArrowAfterARefusedTextStepsFromTheValueInForce) {
    spinner->setRange(1, 100);
    QSignalSpy stepped(spinner, &Spinner::stepped);
    type(QStringLiteral("150"));
    QTest::keyClick(spinner, Qt::Key_Up);
    EXPECT_EQ(spinner->value(), kValueBeforeTyping + 1);
    EXPECT_EQ(spinner->text(), QLocale().toString(kValueBeforeTyping + 1));
    EXPECT_EQ(stepped.count(), 1);
}

TEST_F(SpinnerTest, SettingFromTheProgramClampsAndReportsNothing) {
    QSignalSpy stepped(spinner, &Spinner::stepped);
    QSignalSpy committed(spinner, &Spinner::committed);
    spinner->setValue(5000);
    EXPECT_EQ(spinner->value(), 1000);
    spinner->setValue(-5);
    EXPECT_EQ(spinner->value(), 1);
    // The value is 1 at this point, so lowering the maximum to 3 changes no value; the clamping
    // shows in the next call, where 10 becomes 3.
    spinner->setMaximum(3);
    spinner->setValue(10);
    EXPECT_EQ(spinner->value(), 3);
    EXPECT_EQ(stepped.count(), 0);
    EXPECT_EQ(committed.count(), 0);
}

TEST_F(SpinnerTest, KeepsToSixteenBits) {
    spinner->setRange(-100000, 100000);
    EXPECT_EQ(spinner->minimum(), -32768);
    EXPECT_EQ(spinner->maximum(), 32767);
    // Each setter is tried on its own as well, since a limit enforced just in setRange() would let
    // 40000 through here.
    spinner->setMaximum(40000);
    EXPECT_EQ(spinner->maximum(), 32767);
    spinner->setMinimum(-40000);
    EXPECT_EQ(spinner->minimum(), -32768);
}

TEST_F(SpinnerTest, ShowsTheThousandsSeparator) {
    spinner->setRange(1, 10000);
    spinner->setValue(10000);
    EXPECT_EQ(spinner->text(), QLocale().toString(10000));
    // The comparison above would also pass if the default locale had grouping switched off; this
    // line demands that a separator is really there.
    EXPECT_TRUE(spinner->text().contains(QLocale().groupSeparator()));
}

struct LeaveCase {
    Qt::FocusReason reason;
    bool reported;
};

class SpinnerLeaveTest : public SpinnerTest, public ::testing::WithParamInterface<LeaveCase> {};

// The event is built by hand and sent synchronously, so each reason can be tried without a second
// window or an open menu, and it may live on the stack.
TEST_P(SpinnerLeaveTest, ReportsLeavingOnlyForAnotherControl) {
    QSignalSpy committed(spinner, &Spinner::committed);
    QFocusEvent focusOut(QEvent::FocusOut, GetParam().reason);
    QApplication::sendEvent(spinner, &focusOut);
    EXPECT_EQ(committed.count(), GetParam().reported ? 1 : 0);
}

// Switching windows or opening a pop-up also takes the focus away, but the user has not moved on
// to another control, so those two reasons must stay unreported.
INSTANTIATE_TEST_SUITE_P(Reasons, SpinnerLeaveTest,
                         ::testing::Values(LeaveCase{Qt::TabFocusReason, true},
                                           LeaveCase{Qt::BacktabFocusReason, true},
                                           LeaveCase{Qt::MouseFocusReason, true},
                                           LeaveCase{Qt::ActiveWindowFocusReason, false},
                                           LeaveCase{Qt::PopupFocusReason, false}));

} // namespace
} // namespace morvel::test
