/*
 * Leaves the scaling to FitSize and centres its result.
 */
#include "gui/widgets/PreviewCanvasFit.h"

#include "index/SheetPreview.h"

namespace morvel {

QRect FitPictureRect(QSize picture, QSize area) {
    const QSize shown = FitSize(picture, area);
    // Width 50 in 101 leaves 25 left, 26 right.
    const QPoint topLeft((area.width() - shown.width()) / 2, (area.height() - shown.height()) / 2);
    return {topLeft, shown};
}

} // namespace morvel
