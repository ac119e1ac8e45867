#pragma once

#include <QDialog>
#include <QImage>

class QAction;
class QMenu;
class QScrollArea;
class QWidget;

namespace morvel {

class PreviewCanvas;

// The full-screen preview: a borderless, maximised window on a dark grey ground showing its own
// copy of a picture, fitted to the screen ("Dopasuj do ekranu" ticked, as at every opening) or at
// natural size with scroll bars. A click with the left button anywhere closes it; the right
// button opens its menu. No key closes it.
class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(const QImage& picture, QWidget* parent = nullptr);

    // The window's controls.
    QScrollArea* const ScrollBox1;
    PreviewCanvas* const Image1;
    QMenu* const PopupMenu1;
    QAction* const Dopasujdoekranu1;

    // Closes the window.
    void Image1Click();
    // Applies the tick of Dopasujdoekranu1: fitted into the scrolling area, or natural size.
    void Dopasujdoekranu1Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool leftButtonDown_ = false;
};

// Shows the picture full-screen, fitted to the screen, until the user clicks it; modal over parent.
void ShowFullScreenPreview(QWidget* parent, const QImage& picture);

} // namespace morvel
