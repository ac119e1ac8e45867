#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace morvel {

// The picture of the full-screen preview. Fitted, it is drawn centred in the canvas, shrunk to
// fit when it is larger (never enlarged); at natural size it is drawn 1:1 from the canvas's
// top-left corner. Only the exposed part is ever painted, straight from the QImage: the picture
// is never turned into one pixmap. The fitted copy is scaled once (smoothly) per canvas size and
// is no larger than the canvas.
class PreviewCanvas : public QWidget {
    Q_OBJECT
public:
    // The picture is shared with the caller until either side changes it (QImage copy on write).
    explicit PreviewCanvas(const QImage& picture, QWidget* parent = nullptr);

    void setFitToArea(bool fit);
    bool fitsToArea() const { return m_fitToArea; }

    const QImage& picture() const { return m_picture; }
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
    QImage m_fitted;
    bool m_fitToArea = true;
};

} // namespace morvel
