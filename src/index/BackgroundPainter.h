#pragma once

#include "index/IndexParameters.h"

#include <QImage>

namespace morvel {

// Draws the background picture over the whole sheet (title band included) in its layout.
void DrawBackgroundPicture(QImage& sheet, const QImage& picture, BackgroundLayout layout);

// Repeats the picture from the top-left corner across the whole sheet.
void TilePicture(QImage& sheet, const QImage& picture);

} // namespace morvel
