#pragma once

#include "photolist/Photo.h"

#include <QRect>
#include <QRgb>

class QPainter;

namespace morvel {

// The list's rows come in two shades: odd rows in the list's own colour, even rows a little
// darker, and the same pair in blue for selected rows.
constexpr QRgb kSelectionColour = qRgb(215, 234, 255);

// Each of red, green and blue less 6, wrapping within its byte (a byte below 6 gives 250 or more).
QRgb DarkerShade(QRgb colour);

// The colour of the row at index in the list (not on the screen), given the list's colour.
QRgb RowColour(int index, bool selected, QRgb listColour);

// One row of the photo list as the list asks for it to be painted.
struct PhotoRow {
    int index = 0;
    QRect rect;
    bool selected = false;
    Photo photo;
};

// What the row painting reads from the list control at each painting.
struct PhotoListLook {
    QRgb listColour = 0;
    int nameColumnWidth = 0; // the width of the header's first section
};

// Paints a row: its colour, the file name from 2 pixels in, cut 2 pixels before the divider of
// the header's first section, and " [width]x[height]" from there. The text is black on every row,
// in the painter's font, with the top of its line at the row's top.
void PaintPhotoRow(QPainter& canvas, const PhotoRow& row, const PhotoListLook& look);

} // namespace morvel
