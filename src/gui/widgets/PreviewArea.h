#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace morvel {

// The frame drawn behind the preview: a 5-pixel white border around a square of RGB(24, 24, 24)
// of the preview's size.
QPixmap PreviewFramePicture(QSize previewSize);

// The preview of the main window. It keeps the whole picture (the full-screen preview shows it)
// and paints a copy shrunk to fit the area when it is larger, centred, never enlarged; the fitting
// is in device pixels, so that on a screen of more device pixels than logical ones the picture is
// shown sharp with as many of its pixels as fit. The whole picture is never turned into one pixmap.
class PreviewArea : public QWidget {
    Q_OBJECT
public:
    explicit PreviewArea(QWidget* parent = nullptr);

    const QImage& picture() const { return m_picture; }
    void setPicture(const QImage& picture);

    // Where the picture is painted, in the area's coordinates; empty when there is none.
    QRect shownRect() const;
    // The device pixels the picture is painted with; empty when there is none.
    QSize shownPixels() const { return m_shown.size(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitPicture();

    QImage m_picture;
    QPixmap m_shown;
    QRect m_shownRect;
};

} // namespace morvel
