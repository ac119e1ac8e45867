#pragma once

#include "index/SheetComposition.h"

#include <QImage>
#include <QSize>

namespace morvel {

// Sheets up to this many pixels are previewed from the whole sheet, shrunk smoothly; larger ones
// from samples of the rows and columns the preview needs.
inline constexpr long long kWholePreviewPixels = 16LL * 1024 * 1024;

// Samples a sampled preview takes of each preview pixel, along each side.
inline constexpr int kPreviewSamplesPerSide = 4;

// The size a picture is shown at in a box: shrunk to fit with its proportions kept when it is
// wider or taller than the box (the scaled side truncated, but kept at 1 pixel at least), its
// natural size otherwise.
QSize FitSize(QSize picture, QSize box);

// The preview of a sheet in a box, at FitSize(sheet, box): the whole sheet shrunk smoothly when it
// has at most kWholePreviewPixels, otherwise the mean of kPreviewSamplesPerSide x
// kPreviewSamplesPerSide samples per preview pixel, for which only the sampled sheet rows are
// drawn, a row at a time. The composition must not have drawn any band yet.
QImage ComposePreview(SheetComposition& composition, QSize box);

} // namespace morvel
