#include "gui/widgets/PreviewCanvasFit.h"

#include <cstdint>

namespace morvel {

namespace {

// side * numerator / denominator, truncated, without losing precision on large pictures.
int ScaledSide(int side, int numerator, int denominator) {
    return static_cast<int>(static_cast<std::int64_t>(side) * numerator / denominator);
}

// The picture's size shrunk into the area. The longer side of the picture is tried against its
// side of the area first; if the other side then overflows, that side decides.
QSize ShrunkSize(QSize picture, QSize area) {
    const int w = picture.width();
    const int h = picture.height();
    if (w > h) {
        const int heightAtFullWidth = ScaledSide(area.width(), h, w);
        if (heightAtFullWidth <= area.height()) {
            return {area.width(), heightAtFullWidth};
        }
        return {ScaledSide(area.height(), w, h), area.height()};
    }
    const int widthAtFullHeight = ScaledSide(area.height(), w, h);
    if (widthAtFullHeight <= area.width()) {
        return {widthAtFullHeight, area.height()};
    }
    return {area.width(), ScaledSide(area.width(), h, w)};
}

} // namespace

QRect FitPictureRect(QSize picture, QSize area) {
    QSize shown = picture;
    const bool hasPixels = picture.width() > 0 && picture.height() > 0;
    const bool tooLarge = picture.width() > area.width() || picture.height() > area.height();
    if (hasPixels && tooLarge) {
        shown = ShrunkSize(picture, area.expandedTo(QSize(0, 0)));
    }
    const QPoint topLeft((area.width() - shown.width()) / 2, (area.height() - shown.height()) / 2);
    return {topLeft, shown};
}

} // namespace morvel
