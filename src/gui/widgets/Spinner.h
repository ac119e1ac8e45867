#pragma once

#include <QSpinBox>

namespace morvel {

// An edit box with an arrow pair holding a signed 16-bit value within its range.
// - Typed text that is an integer within the range becomes the value; any other text leaves the
//   previous value in force (and is replaced by it when the focus leaves).
// - An arrow, the Up or Down key or the wheel steps the value by exactly 1 without wrapping;
//   stepped() is emitted only when that changed the value.
// - setValue() and setRange() from the program clamp into the range and emit neither stepped()
//   nor left().
// - left() is emitted when the focus moves from it to another control of the window.
// - The value is shown with the locale's thousands separator.
class Spinner : public QSpinBox {
    Q_OBJECT
public:
    static constexpr int kMinimum16 = -32768;
    static constexpr int kMaximum16 = 32767;

    explicit Spinner(QWidget* parent = nullptr);

    void setRange(int minimum, int maximum);
    void setMaximum(int maximum);
    void setValue(int value);

    void stepBy(int steps) override;

signals:
    void stepped();
    void left();

protected:
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace morvel
