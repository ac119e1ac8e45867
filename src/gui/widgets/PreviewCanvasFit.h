#pragma once

#include <QRect>
#include <QSize>

namespace morvel {

// Where a picture is drawn when it is fitted into an area: at FitSize(picture, area) (a picture
// wider or taller than the area shrunk to fit with its aspect ratio kept, the scaled side
// truncated to whole pixels but never below one; a smaller one at its natural size), centred, the
// halving truncated.
QRect FitPictureRect(QSize picture, QSize area);

} // namespace morvel
