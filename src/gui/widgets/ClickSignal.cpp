#include "gui/widgets/ClickSignal.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace morvel {

ClickSignal* ClickSignal::on(QWidget* widget, Keys keys) {
    return new ClickSignal(widget, keys);
}

ClickSignal::ClickSignal(QWidget* widget, Keys keys) : QObject(widget), m_keys(keys) {
    widget->installEventFilter(this);
}

bool ClickSignal::isClickKey(const QEvent& event) {
    if (event.type() != QEvent::KeyPress) {
        return false;
    }
    const auto& key = static_cast<const QKeyEvent&>(event);
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return modifiers == Qt::NoModifier &&
           (key.key() == Qt::Key_Space || key.key() == Qt::Key_Return ||
            key.key() == Qt::Key_Enter);
}

// The left button's press and release are taken here, so that a click on a label inside a
// watched panel is reported once, by the label, and never again by the panel.
bool ClickSignal::eventFilter(QObject* watched, QEvent* event) {
    if (m_keys == Keys::SpaceAndEnter && isClickKey(*event)) {
        if (static_cast<QWidget*>(watched)->isEnabled()) {
            emit clicked();
        }
        return true;
    }
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease) {
        return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) {
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::MouseButtonPress) {
        m_pressed = true;
        m_pressedPart = partAt(widget, mouse->position().toPoint());
        return true;
    }
    release(widget, *mouse);
    return true;
}

void ClickSignal::release(QWidget* widget, const QMouseEvent& mouse) {
    const QPoint position = mouse.position().toPoint();
    const bool click = m_pressed && widget->rect().contains(position);
    QWidget* const pressedPart = m_pressedPart;
    m_pressed = false;
    m_pressedPart = nullptr;
    if (!click || !widget->isEnabled()) {
        return;
    }
    // A receiver of the first signal may close or delete the widget and with it this object.
    const QPointer<ClickSignal> alive(this);
    const QPointer<QWidget> releasedPart = partAt(widget, position);
    emit clicked();
    if (alive != nullptr && releasedPart != nullptr && releasedPart == pressedPart) {
        emit clickedOn(releasedPart);
    }
}

QWidget* ClickSignal::partAt(QWidget* widget, QPoint position) {
    QWidget* child = widget->childAt(position);
    return child != nullptr ? child : widget;
}

} // namespace morvel
