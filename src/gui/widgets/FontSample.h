#pragma once

#include "index/SheetParameters.h"

#include <QLabel>

namespace morvel {

// The word "Czcionka" drawn in a font of the sheet, in that font's colour, over its panel's
// colour. The sample holds the font: what it shows is what the composer gets. Disabled, the text
// is faded: drawn in the font's colour made partly transparent over the panel. With the keyboard
// focus it shows the style's focus frame.
class FontSample : public QLabel {
    Q_OBJECT
public:
    explicit FontSample(QWidget* parent = nullptr);

    const FontSpec& fontSpec() const { return m_spec; }
    void setFontSpec(const FontSpec& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FontSpec m_spec;
};

} // namespace morvel
