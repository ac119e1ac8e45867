#include "gui/widgets/ClickSignal.h"

#include <QMouseEvent>
#include <QWidget>

namespace morvel {

ClickSignal* ClickSignal::on(QWidget* widget) {
    return new ClickSignal(widget);
}

ClickSignal::ClickSignal(QWidget* widget) : QObject(widget) {
    widget->installEventFilter(this);
}

// The left button's press and release are taken here, so that a click on a label inside a
// watched panel is reported once, by the label, and never again by the panel.
bool ClickSignal::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::MouseButtonPress) {
        m_pressed = true;
        return true;
    }
    const bool click = m_pressed && widget->rect().contains(mouse->position().toPoint());
    m_pressed = false;
    if (click && widget->isEnabled())
        emit clicked();
    return true;
}

} // namespace morvel
