#include "gui/widgets/PreviewArea.h"

#include "gui/widgets/PreviewCanvasFit.h"

#include <QPainter>

namespace morvel {

QPixmap PreviewFramePicture(QSize previewSize) {
    constexpr int kBorder = 5;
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
    m_shownRect = picture.isNull() ? QRect() : FitPictureRect(picture.size(), size());
    if (m_shownRect.isEmpty()) {
        m_shown = QPixmap();
    } else if (m_shownRect.size() == picture.size()) {
        m_shown = QPixmap::fromImage(picture);
    } else {
        m_shown = QPixmap::fromImage(
            picture.scaled(m_shownRect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    update();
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
