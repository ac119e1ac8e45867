#pragma once

#include "gui/fullscreen/SheetBandCache.h"

#include <QDialog>
#include <QImage>
#include <optional>

class QAction;
class QMenu;
class QScrollArea;
class QWidget;

namespace morvel {

class PreviewCanvas;

// The full-screen preview: a borderless, maximised window on a dark grey ground showing its own
// copy of a picture, fitted to the screen ("Dopasuj do ekranu" ticked, as at every opening) or at
// natural size with scroll bars. A click with the left button anywhere closes it; the right
// button opens its menu. No key closes it. A sheet too large to hold comes with its rows, drawn
// on demand at natural size while the picture stands for it fitted.
class FullScreenPreview : public QDialog {
    Q_OBJECT
public:
    explicit FullScreenPreview(const QImage& picture, QWidget* parent = nullptr);
    FullScreenPreview(const QImage& picture, std::optional<SheetRows> naturalRows,
                      QWidget* parent = nullptr);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Applies the tick of the fit-to-screen item: fitted into the scrolling area, or natural size.
    void showFittedOrNaturalSize();

    QScrollArea* const m_scrollArea;
    PreviewCanvas* const m_canvas;
    QMenu* const m_menu;
    QAction* const m_fitToScreen;
};

// Shows the picture full-screen, fitted to the screen, until the user clicks it; modal over parent.
// With naturalRows, the natural size shows those rows, drawn on demand.
void ShowFullScreenPreview(QWidget* parent, const QImage& picture,
                           std::optional<SheetRows> naturalRows = std::nullopt);

} // namespace morvel
