/*
 * Paints the about box's background and its double bevel.
 */
#include "gui/about/AboutBoxPanel.h"

#include <QPainter>
#include <qdrawutil.h>

namespace morvel {

AboutBoxPanel::AboutBoxPanel(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    // The fill follows the palette's Window colour, which a child inherits from the box unless it
    // has its own.
    setBackgroundRole(QPalette::Window);
}

void AboutBoxPanel::paintEvent(QPaintEvent*) {
    constexpr int kBevelWidth = 1;
    QPainter painter(this);
    const QRect outer = rect();
    // One pixel smaller on each side, so the second bevel does not cover the first.
    const QRect inner = outer.adjusted(kBevelWidth, kBevelWidth, -kBevelWidth, -kBevelWidth);
    qDrawShadePanel(&painter, outer, palette(), false, kBevelWidth);
    qDrawShadePanel(&painter, inner, palette(), true, kBevelWidth);
}

} // namespace morvel
