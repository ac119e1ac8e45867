/*
 * Turns a decoded picture into the finished cell: shrunk to size, flattened over white, turned
 * upright and, if asked, converted to sRGB. FinishSampled runs these steps. It shrinks either by
 * nearest neighbour or through SmoothResampler, and both ways fetch their pixels through
 * RowOverWhite, one source row at a time. FinishingBytes works out the memory this takes from the
 * sizes and options alone.
 */
#include "picture/SampledPicture.h"

#include "picture/ColourProfile.h"
#include "picture/Orientation.h"
#include "picture/Raster.h"
#include "picture/SmoothResampler.h"

#include <vector>

namespace morvel {
namespace {

// A premultiplied pixel drawn over white: each channel gains the white that shows through.
QRgb OverWhite(QRgb premultiplied) {
    // A premultiplied channel is at most its alpha, so the sum stays within 255: alpha 128 with
    // red 64 gives 64 + 127 = 191.
    const int through = 255 - qAlpha(premultiplied);
    return qRgb(qRed(premultiplied) + through, qGreen(premultiplied) + through,
                qBlue(premultiplied) + through);
}

// One row of the picture in 32 bits, drawn over white.
void RowOverWhite(const QImage& picture, int y, std::vector<QRgb>& row) {
    // Copying out the single row first keeps the conversion, whatever the format, to one row of
    // memory.
    const QImage converted =
        picture.copy(0, y, picture.width(), 1).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const auto* in = reinterpret_cast<const QRgb*>(converted.constScanLine(0));
    row.resize(size_t(picture.width()));
    for (size_t x = 0; x < row.size(); ++x) {
        row[x] = OverWhite(in[x]);
    }
}

QImage ResampleOverWhite(const QImage& picture, int width, int height) {
    SmoothResampler resampler(picture.size(), QSize(width, height));
    std::vector<QRgb> row;
    // The resampler counts the rows itself, so each one goes in, from the top down.
    for (int y = 0; y < picture.height(); ++y) {
        RowOverWhite(picture, y, row);
        resampler.addRow(row.data());
    }
    return resampler.takeTarget();
}

} // namespace

QImage SampleOverWhite(const QImage& picture, int width, int height) {
    return SampleConvertedRows(picture, width, height, [&picture](int y, std::vector<QRgb>& row) {
        RowOverWhite(picture, y, row);
    });
}

int64_t FinishingBytes(QSize stored, int width, int height, const PhotoOptions& options) {
    // Two cells are counted because the shrunk picture and the turned one can exist together.
    const int64_t cellBytes = int64_t(width) * height * 4;
    const int64_t rowBytes = int64_t(stored.width()) * 4 * 3;
    const int64_t resamplerBytes =
        options.smoothShrink ? SmoothResampler::bytesFor(stored, QSize(width, height)) : 0;
    return 2 * cellBytes + rowBytes + resamplerBytes;
}

QImage FinishSampled(const DecodedPicture& decoded, int width, int height,
                     const PhotoOptions& options) {
    const int orientation = options.autoOrient ? decoded.orientation : kOrientationUpright;
    // The shrink happens before the turn, so its target is the cell's size as the file stores it,
    // with the sides swapped for a quarter turn.
    const QSize stored = StoredSize(QSize(width, height), orientation);
    const QImage shrunk = options.smoothShrink
                              ? ResampleOverWhite(decoded.picture, stored.width(), stored.height())
                              : SampleOverWhite(decoded.picture, stored.width(), stored.height());
    QImage cell = TurnUpright(shrunk, orientation);
    if (options.convertToSrgb) {
        ConvertToSrgb(cell, decoded.iccProfile);
    }
    return cell;
}

} // namespace morvel
