#include "gui/widgets/Spinner.h"

#include "gui/widgets/FocusLeave.h"

#include <QFocusEvent>
#include <algorithm>

namespace morvel {

namespace {

int To16Bit(int value) {
    return std::clamp(value, Spinner::kMinimum16, Spinner::kMaximum16);
}

} // namespace

Spinner::Spinner(QWidget* parent) : QSpinBox(parent) {
    setGroupSeparatorShown(true);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setWrapping(false);
    setSingleStep(1);
    setAccelerated(false);
}

void Spinner::setRange(int minimum, int maximum) {
    QSpinBox::setRange(To16Bit(minimum), To16Bit(maximum));
}

void Spinner::setMaximum(int maximum) {
    QSpinBox::setMaximum(To16Bit(maximum));
}

void Spinner::setValue(int value) {
    QSpinBox::setValue(std::clamp(value, minimum(), maximum()));
}

void Spinner::stepBy(int steps) {
    if (steps == 0)
        return;
    const int before = value();
    QSpinBox::stepBy(steps > 0 ? 1 : -1);
    if (value() != before)
        emit stepped();
}

void Spinner::focusOutEvent(QFocusEvent* event) {
    QSpinBox::focusOutEvent(event);
    if (LeavesForAnotherControl(event->reason()))
        emit left();
}

} // namespace morvel
