/*
 * Converts between FontSpec and QFont, with sizes held in points on one side and in whole pixels
 * on the other.
 */
#include "index/FontSpec.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace morvel {

int FontPixelSize(int points) {
    constexpr long long kLargestPoints = 10000; // far beyond any caption; keeps the sums small
    const long long size = std::min(std::llabs(static_cast<long long>(points)), kLargestPoints);
    // Adding half the divisor rounds to nearest: 8 points give (1536 + 72) / 144 = 11. The minimum
    // of 1 is there because Qt refuses a pixel size of 0.
    return std::max(static_cast<int>((size * 96 * 2 + 72) / (72 * 2)), 1);
}

QFont ToQFont(const FontSpec& fontSpec) {
    QFont font(fontSpec.name);
    font.setPixelSize(FontPixelSize(fontSpec.size));
    font.setBold(fontSpec.bold);
    font.setItalic(fontSpec.italic);
    font.setUnderline(fontSpec.underline);
    font.setStrikeOut(fontSpec.strikeOut);
    return font;
}

FontSpec FromQFont(const QFont& font, QRgb colour, int charset) {
    FontSpec fontSpec;
    fontSpec.name = font.family();
    fontSpec.charset = charset;
    fontSpec.colour = colour;
    // A font sized in pixels, as ToQFont makes it, has pointSize() -1 and is converted back: 11
    // pixels give (1584 + 96) / 192 = 8 points.
    fontSpec.size = font.pointSize() > 0 ? font.pointSize()
                                         : std::max(1, (font.pixelSize() * 72 * 2 + 96) / (96 * 2));
    fontSpec.bold = font.bold();
    fontSpec.italic = font.italic();
    fontSpec.underline = font.underline();
    fontSpec.strikeOut = font.strikeOut();
    return fontSpec;
}

int TextHeight(const QFont& font) {
    const QFontMetrics metrics(font);
    return metrics.ascent() + metrics.descent();
}

} // namespace morvel
