#pragma once

#include <QSpinBox>

namespace morvel {

// An edit box with an arrow pair holding a signed 16-bit value within its range.
// - Typed text that is an integer within the range becomes the value at once. Any other text (over
//   the maximum, under the minimum, not a number, nothing) stays in the box as typed while the
//   value from before the typing stays in force; applying it puts that value back in the box.
// - Typed text is applied when the focus leaves for another control of the window or when Enter
//   (Return or the keypad's Enter) is pressed; committed() follows, once the text is applied.
// - An arrow, the Up or Down key or the wheel steps the value in force by exactly 1 without
//   wrapping; stepped() is emitted only when that changed the value.
// - setValue(), setRange(), setMinimum() and setMaximum() from the program clamp into the range
//   (and the range into 16 bits) and emit neither stepped() nor committed().
// - The value is shown with the locale's thousands separator.
class Spinner : public QSpinBox {
    Q_OBJECT
public:
    static constexpr int kMinimum16 = -32768;
    static constexpr int kMaximum16 = 32767;

    explicit Spinner(QWidget* parent = nullptr);

    void setRange(int minimum, int maximum);
    void setMinimum(int minimum);
    void setMaximum(int maximum);
    void setValue(int value);

    void stepBy(int steps) override;
    QValidator::State validate(QString& text, int& position) const override;

signals:
    void stepped();
    void committed();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool isAValueInRange(const QString& text) const;
    void holdValueInForce(const QString& typed);
    void commit();

    // The value from before the typing: set by the program, a step or the last applied text.
    int m_valueInForce = 0;
};

} // namespace morvel
