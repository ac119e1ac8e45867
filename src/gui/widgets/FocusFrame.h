#pragma once

class QWidget;

namespace morvel {

// Draws the style's focus frame round the widget, from within its paintEvent, when it has the
// keyboard focus: for controls that are no buttons but open a dialog from the keyboard.
void PaintFocusFrame(QWidget& widget);

} // namespace morvel
