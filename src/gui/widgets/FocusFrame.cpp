/*
 * Draws the style's focus rectangle over a widget's whole area, and nothing when it lacks the
 * focus.
 */
#include "gui/widgets/FocusFrame.h"

#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace morvel {

void PaintFocusFrame(QWidget& widget) {
    if (!widget.hasFocus()) {
        return;
    }
    QStylePainter painter(&widget);
    QStyleOptionFocusRect frame;
    frame.initFrom(&widget);
    // initFrom does not set this colour, so it is filled in separately.
    frame.backgroundColor = widget.palette().color(widget.backgroundRole());
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
}

} // namespace morvel
