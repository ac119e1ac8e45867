#pragma once

#include <QObject>
#include <QPointer>

class QMouseEvent;
class QWidget;

namespace morvel {

// Reports left-button clicks on a widget that has no click signal of its own (labels, panels,
// pictures, whole windows): a press and a release of the left button, the release inside the
// widget. Presses and releases that its children leave unhandled reach it too. A widget that
// takes the keyboard focus may also be clicked by the keys a button is pressed with.
class ClickSignal : public QObject {
    Q_OBJECT
public:
    enum class Keys {
        None,          // the mouse only
        SpaceAndEnter, // also Space, Enter or Return pressed while the widget has the focus
    };

    // Watches the widget; the object is a child of it and lives as long as it does.
    static ClickSignal* on(QWidget* widget, Keys keys = Keys::None);

signals:
    // A click anywhere in the widget, its children included.
    void clicked();
    // The same click, naming the part of the widget it was on: the child widget under the pointer,
    // or the widget itself where no child is. Sent only when the press and the release were on the
    // same part.
    void clickedOn(QWidget* part);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ClickSignal(QWidget* widget, Keys keys);

    static bool isClickKey(const QEvent& event);

    void release(QWidget* widget, const QMouseEvent& mouse);
    static QWidget* partAt(QWidget* widget, QPoint position);

    Keys m_keys = Keys::None;
    bool m_pressed = false;
    QPointer<QWidget> m_pressedPart;
};

} // namespace morvel
