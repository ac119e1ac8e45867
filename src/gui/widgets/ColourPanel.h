#pragma once

#include <QFrame>
#include <QRgb>

namespace morvel {

// A flat panel filled with one colour, enabled or not.
class ColourPanel : public QFrame {
    Q_OBJECT
public:
    explicit ColourPanel(QWidget* parent = nullptr);

    QRgb colour() const { return m_colour; }
    void setColour(QRgb colour);

private:
    QRgb m_colour = 0xFF000000;
};

} // namespace morvel
