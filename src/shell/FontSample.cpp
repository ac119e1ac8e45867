/*
 * Shows a fixed sample word as a label in a chosen font and colour, and resizes the label to its
 * text after each change.
 */
#include "shell/FontSample.h"

#include "index/FontSpec.h"

namespace morvel {

FontSample::FontSample(QWidget* parent) : QLabel(QStringLiteral("Czcionka"), parent) {
    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(false);
    setFontSpec(m_spec);
}

void FontSample::setFontSpec(const FontSpec& spec) {
    m_spec = spec;
    setFont(ToQFont(spec));
    QPalette colours = palette();
    const QColor textColour = QColor::fromRgb(spec.color);
    // The disabled colour group is left alone, so a disabled sample keeps the palette's disabled
    // colour.
    colours.setColor(QPalette::Active, QPalette::WindowText, textColour);
    colours.setColor(QPalette::Inactive, QPalette::WindowText, textColour);
    setPalette(colours);
    adjustSize();
}

} // namespace morvel
