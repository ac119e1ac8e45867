/*
 * Extends QLineEdit with signals for typed characters and for focus moving to another control,
 * leaving the base class to do its normal handling of both events.
 */
#include "gui/widgets/EditBox.h"

#include "gui/widgets/FocusLeave.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace morvel {

namespace {

// The character a key press types, or 0 when it types none.
int TypedCharacter(const QKeyEvent& event) {
    // Checked before the text, so that both keys give the same code.
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        return EditBox::kEnterCharacter;
    }
    const QString text = event.text();
    return text.isEmpty() ? 0 : static_cast<int>(text.front().unicode());
}

} // namespace

EditBox::EditBox(QWidget* parent) : QLineEdit(parent) {}

void EditBox::keyPressEvent(QKeyEvent* event) {
    // The signal goes out before the base class edits, so receivers still see the old text.
    const int character = TypedCharacter(*event);
    if (character != 0) {
        emit characterTyped(character);
    }
    QLineEdit::keyPressEvent(event);
}

void EditBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (LeavesForAnotherControl(event->reason())) {
        emit left();
    }
}

} // namespace morvel
