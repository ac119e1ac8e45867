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

QImage PaintablePicture(const QImage& picture) {
    if (picture.isNull() || PaintsDirectly(picture.format())) {
        return picture;
    }
    return picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                             : QImage::Format_RGB32);
}

} // namespace

PreviewCanvas::PreviewCanvas(const QImage& picture, QWidget* parent)
    : QWidget(parent), picture_(PaintablePicture(picture)) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
}

void PreviewCanvas::setFitToArea(bool fit) {
    fitToArea_ = fit;
    if (!fit) {
        fitted_ = QImage();
        resize(picture_.size());
    }
    update();
}

QRect PreviewCanvas::pictureRect() const {
    if (fitToArea_) {
        return FitPictureRect(picture_.size(), size());
    }
    return {QPoint(0, 0), picture_.size()};
}

void PreviewCanvas::paintEvent(QPaintEvent* event) {
    const QRect placed = pictureRect();
    const QRect exposed = event->rect() & placed;
    if (exposed.isEmpty()) {
        return;
    }
    const QImage& shown = shownPicture();
    QPainter painter(this);
    painter.drawImage(exposed, shown, exposed.translated(-placed.topLeft()));
}

const QImage& PreviewCanvas::shownPicture() {
    if (!fitToArea_) {
        return picture_;
    }
    if (fitted_.size() != pictureRect().size()) {
        refreshFittedPicture();
    }
    return fitted_;
}

void PreviewCanvas::refreshFittedPicture() {
    const QSize fittedSize = pictureRect().size();
    if (fittedSize == picture_.size()) {
        fitted_ = picture_;
        return;
    }
    fitted_ = picture_.scaled(fittedSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace morvel
