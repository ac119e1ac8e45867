#include "gui/widgets/ColourPanel.h"

namespace morvel {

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

} // namespace morvel
