/*
 * Keeps a label's font, palette and size in step with one FontSpec, and paints the focus frame
 * over the text.
 */
#include "gui/widgets/FontSample.h"

#include "gui/widgets/FocusFrame.h"
#include "index/FontSpec.h"

namespace morvel {

namespace {

// How much of the font's colour a disabled sample keeps.
constexpr double kDisabledOpacity = 0.4;

} // namespace

FontSample::FontSample(QWidget* parent) : QLabel(QStringLiteral("Czcionka"), parent) {
    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(false);
    // Applies the default spec, so the label matches fontSpec() before a caller sets one.
    setFontSpec(m_spec);
}

void FontSample::setFontSpec(const FontSpec& value) {
    m_spec = value;
    setFont(ToQFont(value));
    QPalette colours = palette();
    const QColor textColour = QColor::fromRgb(value.colour);
    QColor fadedColour = textColour;
    fadedColour.setAlphaF(kDisabledOpacity);
    // Active and Inactive get the same colour, so the text keeps it when the window loses
    // activation.
    colours.setColor(QPalette::Active, QPalette::WindowText, textColour);
    colours.setColor(QPalette::Inactive, QPalette::WindowText, textColour);
    colours.setColor(QPalette::Disabled, QPalette::WindowText, fadedColour);
    setPalette(colours);
    // The new font changes the text's extent.
    adjustSize();
}

void FontSample::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    PaintFocusFrame(*this);
}

} // namespace morvel
