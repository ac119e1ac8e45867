#include "gui/widgets/ColourPanel.h"

#include "gui/widgets/FocusFrame.h"

#include <QApplication>
#include <QPainter>

namespace morvel {

namespace {

// How much of the background covers the colour of a disabled panel.
constexpr double kDisabledVeil = 0.5;

// The background the panel stands on: its parent's, or the application's for a panel alone.
QColor SurroundingBackground(const QWidget& panel) {
    const QWidget* parent = panel.parentWidget();
    const QPalette colours = parent ? parent->palette() : QApplication::palette();
    return colours.color(QPalette::Window);
}

} // namespace

ColourPanel::ColourPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    setColour(m_colour);
}

void ColourPanel::setColour(QRgb colour) {
    m_colour = qRgb(qRed(colour), qGreen(colour), qBlue(colour));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor::fromRgb(m_colour));
    setPalette(colours);
}

void ColourPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    PaintFocusFrame(*this);
    if (isEnabled()) {
        return;
    }
    QColor veil = SurroundingBackground(*this);
    veil.setAlphaF(kDisabledVeil);
    QPainter painter(this);
    painter.fillRect(rect(), veil);
}

} // namespace morvel
