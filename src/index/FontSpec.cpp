#include "index/FontSpec.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

namespace morvel {

int FontPixelSize(int points) {
    const int pixels = (std::abs(points) * 96 * 2 + 72) / (72 * 2);
    return std::max(pixels, 1);
}

QFont ToQFont(const FontSpec& spec) {
    QFont font(spec.name);
    font.setPixelSize(FontPixelSize(spec.size));
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setStrikeOut(spec.strikeOut);
    return font;
}

FontSpec FromQFont(const QFont& font, QRgb colour, int charset) {
    FontSpec spec;
    spec.name = font.family();
    spec.charset = charset;
    spec.color = colour;
    spec.size = font.pointSize() > 0 ? font.pointSize()
                                     : std::max(1, (font.pixelSize() * 72 * 2 + 96) / (96 * 2));
    spec.bold = font.bold();
    spec.italic = font.italic();
    spec.underline = font.underline();
    spec.strikeOut = font.strikeOut();
    return spec;
}

int TextHeight(const QFont& font) {
    const QFontMetrics metrics(font);
    return metrics.ascent() + metrics.descent();
}

} // namespace morvel
