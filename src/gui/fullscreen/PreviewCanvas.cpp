/*
 * Paints a picture either shrunk into the canvas or at natural size. setFitToArea chooses the
 * mode, and pictureRect says where the picture lies in it. paintEvent cuts the exposed area to
 * that place and takes the pixels from the bands, the picture itself or the scaled copy, which
 * shownPicture renews when its size no longer matches.
 */
#include "gui/fullscreen/PreviewCanvas.h"

#include "gui/widgets/PreviewCanvasFit.h"

#include <QPaintEvent>
#include <QPainter>

namespace morvel {

namespace {

// Formats the raster paint engine draws from directly, without converting the whole image.
bool PaintsDirectly(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

// Converts once at construction, so that repaints need not. A null picture passes through as it
// is.
QImage PaintablePicture(const QImage& picture) {
    if (picture.isNull() || PaintsDirectly(picture.format())) {
        return picture;
    }
    return picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                             : QImage::Format_RGB32);
}

} // namespace

PreviewCanvas::PreviewCanvas(const QImage& picture, QWidget* parent)
    : PreviewCanvas(picture, std::nullopt, parent) {}

PreviewCanvas::PreviewCanvas(const QImage& picture, std::optional<SheetRows> naturalRows,
                             QWidget* parent)
    : QWidget(parent), m_picture(PaintablePicture(picture)) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    if (naturalRows) {
        m_bands = std::make_unique<SheetBandCache>(std::move(*naturalRows));
    }
}

PreviewCanvas::~PreviewCanvas() = default;

QSize PreviewCanvas::naturalSize() const {
    if (!m_bands) {
        return m_picture.size();
    }
    return m_bands->size().boundedTo(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

void PreviewCanvas::setFitToArea(bool fit) {
    m_fitToArea = fit;
    // At natural size the scaled copy is freed and the canvas sets its own size, which gives a
    // scroll area its range. Fitted, the size is left to the owner: FullScreenPreview's scroll
    // area stretches the canvas.
    if (!fit) {
        m_fitted = QImage();
        resize(naturalSize());
    }
    update();
}

QRect PreviewCanvas::pictureRect() const {
    if (m_fitToArea) {
        return FitPictureRect(m_picture.size(), size());
    }
    return {QPoint(0, 0), naturalSize()};
}

void PreviewCanvas::paintEvent(QPaintEvent* event) {
    const QRect placed = pictureRect();
    const QRect exposed = event->rect() & placed;
    if (exposed.isEmpty()) {
        return;
    }
    QPainter painter(this);
    if (!m_fitToArea && m_bands) {
        m_bands->paint(painter, exposed);
        return;
    }
    const QImage& shown = shownPicture();
    // The source is the exposed area counted from the picture's corner: with the picture placed at
    // (200, 100), canvas point (250, 120) reads pixel (50, 20).
    painter.drawImage(exposed, shown, exposed.translated(-placed.topLeft()));
}

const QImage& PreviewCanvas::shownPicture() {
    if (!m_fitToArea) {
        return m_picture;
    }
    if (m_fitted.size() != pictureRect().size()) {
        refreshFittedPicture();
    }
    return m_fitted;
}

void PreviewCanvas::refreshFittedPicture() {
    const QSize fittedSize = pictureRect().size();
    if (fittedSize == m_picture.size()) {
        m_fitted = m_picture;
        return;
    }
    // The target already has the picture's proportions. Keeping the aspect ratio here could round
    // to another size, and shownPicture would then scale again at every paint.
    m_fitted = m_picture.scaled(fittedSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace morvel
