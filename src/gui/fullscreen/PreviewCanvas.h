#pragma once

#include "gui/fullscreen/SheetBandCache.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <memory>
#include <optional>

namespace morvel {

// The picture of the full-screen preview. Fitted, it is drawn centred in the canvas, shrunk to
// fit when it is larger (never enlarged); at natural size it is drawn 1:1 from the canvas's
// top-left corner. Only the exposed part is ever painted, straight from the QImage: the picture
// is never turned into one pixmap. The fitted copy is scaled once (smoothly) per canvas size and
// is no larger than the canvas.
//
// A sheet too large to hold comes as a small picture (shown fitted) and its rows: at natural size
// the canvas has the sheet's size and paints the exposed rows from bands drawn on demand.
class PreviewCanvas : public QWidget {
    Q_OBJECT
public:
    // The picture is shared with the caller until either side changes it (QImage copy on write).
    explicit PreviewCanvas(const QImage& picture, QWidget* parent = nullptr);
    PreviewCanvas(const QImage& picture, std::optional<SheetRows> naturalRows,
                  QWidget* parent = nullptr);
    ~PreviewCanvas() override;

    void setFitToArea(bool fit);
    bool fitsToArea() const { return m_fitToArea; }

    const QImage& picture() const { return m_picture; }
    // The size at natural size: the sheet's when the rows are drawn on demand, the picture's
    // otherwise (a widget's side is at most QWIDGETSIZE_MAX).
    QSize naturalSize() const;
    // The bands drawn on demand; null for a picture held whole.
    const SheetBandCache* bands() const { return m_bands.get(); }
    // The scaled copy behind the fitted view; null until first painted fitted, and again at
    // natural size.
    const QImage& fittedPicture() const { return m_fitted; }
    // Where the picture lies in the canvas, in the current mode and size.
    QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage& shownPicture();
    void refreshFittedPicture();

    QImage m_picture;
    std::unique_ptr<SheetBandCache> m_bands;
    QImage m_fitted;
    bool m_fitToArea = true;
};

} // namespace morvel
