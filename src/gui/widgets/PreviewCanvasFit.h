#pragma once

#include <QRect>
#include <QSize>

namespace morvel {

// Where a picture is drawn when it is fitted into an area: a picture wider or taller than the
// area is shrunk to fit with its aspect ratio kept (the scaled side truncated to whole pixels),
// a smaller one keeps its natural size; either way it is centred, the halving truncated.
QRect FitPictureRect(QSize picture, QSize area);

} // namespace morvel
