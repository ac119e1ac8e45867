#pragma once

#include <QObject>

class QWidget;

namespace morvel {

// Reports left-button clicks on a widget that has no click signal of its own (labels, panels,
// pictures): a press and a release of the left button, the release inside the widget.
class ClickSignal : public QObject {
    Q_OBJECT
public:
    // Watches the widget; the object is a child of it and lives as long as it does.
    static ClickSignal* on(QWidget* widget);

signals:
    void clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ClickSignal(QWidget* widget);

    bool m_pressed = false;
};

} // namespace morvel
