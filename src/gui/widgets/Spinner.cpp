#include "gui/widgets/Spinner.h"

#include "gui/widgets/FocusLeave.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>

namespace morvel {

namespace {

int To16Bit(int value) {
    return std::clamp(value, Spinner::kMinimum16, Spinner::kMaximum16);
}

bool IsEnter(const QKeyEvent& event) {
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

} // namespace

Spinner::Spinner(QWidget* parent) : QSpinBox(parent) {
    setGroupSeparatorShown(true);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setWrapping(false);
    setSingleStep(1);
    setAccelerated(false);
    m_valueInForce = value();
    // Connected after the base class's own reading of the text, so that it can undo that reading.
    connect(lineEdit(), &QLineEdit::textChanged, this, &Spinner::holdValueInForce);
}

void Spinner::setRange(int minimum, int maximum) {
    QSpinBox::setRange(To16Bit(minimum), To16Bit(maximum));
    m_valueInForce = value();
}

void Spinner::setMinimum(int minimum) {
    QSpinBox::setMinimum(To16Bit(minimum));
    m_valueInForce = value();
}

void Spinner::setMaximum(int maximum) {
    QSpinBox::setMaximum(To16Bit(maximum));
    m_valueInForce = value();
}

void Spinner::setValue(int value) {
    QSpinBox::setValue(std::clamp(value, minimum(), maximum()));
    m_valueInForce = this->value();
}

void Spinner::stepBy(int steps) {
    if (steps == 0) {
        return;
    }
    const int before = value();
    QSpinBox::stepBy(steps > 0 ? 1 : -1);
    m_valueInForce = value();
    if (value() != before) {
        emit stepped();
    }
}

// Every keystroke stays in the box: a text that is no value in range is refused only when applied.
QValidator::State Spinner::validate(QString& text, int& position) const {
    const QValidator::State state = QSpinBox::validate(text, position);
    return state == QValidator::Invalid ? QValidator::Intermediate : state;
}

bool Spinner::isAValueInRange(const QString& text) const {
    QString copy = text;
    int position = 0;
    return QSpinBox::validate(copy, position) == QValidator::Acceptable;
}

// The base class takes a typed value in range at once and keeps the last one it took while the
// text is anything else; the value from before the typing is the one in force then instead.
void Spinner::holdValueInForce(const QString& typed) {
    if (isAValueInRange(typed) || value() == m_valueInForce) {
        return;
    }
    const int cursor = lineEdit()->cursorPosition();
    const QSignalBlocker keepTyping(lineEdit());
    QSpinBox::setValue(m_valueInForce); // this writes the value into the box too
    lineEdit()->setText(typed);
    lineEdit()->setCursorPosition(cursor);
}

void Spinner::commit() {
    m_valueInForce = value();
    emit committed();
}

void Spinner::focusOutEvent(QFocusEvent* event) {
    QSpinBox::focusOutEvent(event); // applies the text
    m_valueInForce = value();
    if (LeavesForAnotherControl(event->reason())) {
        commit();
    }
}

void Spinner::keyPressEvent(QKeyEvent* event) {
    QSpinBox::keyPressEvent(event); // Enter applies the text
    if (IsEnter(*event)) {
        commit();
    }
}

} // namespace morvel
