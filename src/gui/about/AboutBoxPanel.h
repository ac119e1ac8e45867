#pragma once

#include <QWidget>

namespace morvel {

// The about box's frame: a raised outer bevel with a lowered bevel inside it, each one pixel
// wide, over the window's colour.
class AboutBoxPanel : public QWidget {
public:
    explicit AboutBoxPanel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace morvel
