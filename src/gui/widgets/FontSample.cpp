#include "gui/widgets/FontSample.h"

#include "index/FontSpec.h"

namespace morvel {

FontSample::FontSample(QWidget* parent) : QLabel(QStringLiteral("Czcionka"), parent) {
    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(false);
    setFontSpec(m_spec);
}

void FontSample::setFontSpec(const FontSpec& value) {
    m_spec = value;
    setFont(ToQFont(value));
    QPalette colours = palette();
    const QColor textColour = QColor::fromRgb(value.color);
    colours.setColor(QPalette::Active, QPalette::WindowText, textColour);
    colours.setColor(QPalette::Inactive, QPalette::WindowText, textColour);
    setPalette(colours);
    adjustSize();
}

} // namespace morvel
