#pragma once

#include "index/SheetParameters.h"

#include <QFont>

namespace morvel {

// Pixel height of a font of the given point size on the 96 dpi grid the sheets are laid out on
// (8 pt -> 11 px), rounded half up, so that sheets do not depend on the screen's resolution.
int FontPixelSize(int points);

// The QFont that draws a FontSpec; the character set plays no part in rendering.
QFont ToQFont(const FontSpec& fontSpec);

// The FontSpec of a font chosen in a font dialog; colour and character set come from elsewhere.
FontSpec FromQFont(const QFont& font, QRgb colour, int charset);

// Line height of a font as the sheets use it: ascent plus descent of "A".
int TextHeight(const QFont& font);

} // namespace morvel
