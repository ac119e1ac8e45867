#pragma once

#include <QFrame>
#include <QRgb>

namespace morvel {

// A flat panel filled with one colour. Disabled, the colour is veiled halfway towards the
// background of the control it sits on, so that it looks as pale as the other disabled controls.
// With the keyboard focus it shows the style's focus frame.
class ColourPanel : public QFrame {
    Q_OBJECT
public:
    explicit ColourPanel(QWidget* parent = nullptr);

    QRgb colour() const { return m_colour; }
    void setColour(QRgb colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRgb m_colour = 0xFF000000;
};

} // namespace morvel
