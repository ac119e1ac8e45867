#pragma once

#include "picture/PhotoOptions.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <cstdint>

namespace morvel {

// A whole picture as a reader of the formats other than JPEG and BMP decodes it, with what the
// file says about it.
struct DecodedPicture {
    QImage picture;      // any format Qt has, at the size stored in the file
    int orientation = 1; // EXIF numbering; 1 when the file carries none
    QByteArray iccProfile;
};

// The stored picture sampled into width x height Format_RGB32 by nearest neighbour, bit for bit
// as StretchDraw samples it, with every pixel that is not opaque drawn over white. Only the rows
// that are sampled are converted to 32 bits. width and height are >= 1.
QImage SampleOverWhite(const QImage& picture, int width, int height);

// Memory FinishSampled holds for a width x height cell from a picture of the stored size.
int64_t FinishingBytes(QSize stored, int width, int height, const PhotoOptions& options);

// The cell's width x height picture of a decoded photo: with options.autoOrient shrunk to the
// stored size of that upright size and turned upright, otherwise shrunk as stored; shrunk by
// nearest neighbour as SampleOverWhite does, or with options.smoothShrink by the Lanczos-3 filter
// (also over white); then, with options.convertToSrgb, its colours converted from the ICC profile
// to sRGB.
QImage FinishSampled(const DecodedPicture& decoded, int width, int height,
                     const PhotoOptions& options);

} // namespace morvel
