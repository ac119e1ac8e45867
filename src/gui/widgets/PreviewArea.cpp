/*
 * Fits the stored picture to the widget whenever the picture or the widget's size changes, and
 * caches the result as a pixmap with its logical rectangle. Painting then only draws that cache,
 * so nothing is scaled during a repaint.
 */
#include "gui/widgets/PreviewArea.h"

#include "gui/widgets/PreviewCanvasFit.h"

#include <QPainter>
#include <QResizeEvent>
#include <QtMath>

namespace morvel {

QPixmap PreviewFramePicture(QSize previewSize) {
    constexpr int kBorder = 5;
    // The border is added on both sides: a 300 x 200 preview gives a 310 x 210 frame.
    QPixmap frame(previewSize + QSize(2 * kBorder, 2 * kBorder));
    frame.fill(Qt::white);
    QPainter painter(&frame);
    painter.fillRect(QRect(QPoint(kBorder, kBorder), previewSize), QColor(24, 24, 24));
    return frame;
}

PreviewArea::PreviewArea(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
}

void PreviewArea::setPicture(const QImage& picture) {
    m_picture = picture;
    fitPicture();
}

void PreviewArea::fitPicture() {
    const qreal ratio = devicePixelRatioF();
    // At ratio 1.5 a width of 300 logical units is 450 device pixels.
    const QSize deviceArea(qRound(width() * ratio), qRound(height() * ratio));
    const QRect deviceRect =
        m_picture.isNull() ? QRect() : FitPictureRect(m_picture.size(), deviceArea);
    // Dropping the cache stops an earlier picture from being painted.
    if (deviceRect.isEmpty()) {
        m_shown = QPixmap();
        m_shownRect = QRect();
        update();
        return;
    }
    if (deviceRect.size() == m_picture.size()) {
        m_shown = QPixmap::fromImage(m_picture);
    } else {
        // The target size already has the aspect ratio applied.
        m_shown = QPixmap::fromImage(
            m_picture.scaled(deviceRect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    // With the ratio set, 450 pixels at 1.5 cover 300 logical units when drawn.
    m_shown.setDevicePixelRatio(ratio);
    m_shownRect =
        QRect(QPoint(qFloor(deviceRect.left() / ratio), qFloor(deviceRect.top() / ratio)),
              QSize(qRound(deviceRect.width() / ratio), qRound(deviceRect.height() / ratio)));
    update();
}

void PreviewArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitPicture();
}

QRect PreviewArea::shownRect() const {
    return m_shown.isNull() ? QRect() : m_shownRect;
}

void PreviewArea::paintEvent(QPaintEvent*) {
    if (m_shown.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.drawPixmap(m_shownRect.topLeft(), m_shown);
}

} // namespace morvel
