/*
 * Fills, copies and stretches 32-bit pixels by clipping each target rectangle to the destination
 * and then working row by row. The drawing functions first bring the destination, and any source,
 * to Format_RGB32, so that rows can be handled as plain QRgb arrays. Both stretching functions
 * take their columns from one precomputed index table and copy the finished row when the next one
 * samples the same source row. SampleConvertedRows differs in making its own target and in getting
 * source rows from a callback.
 */
#include "picture/Raster.h"

#include <algorithm>
#include <cstring>

namespace morvel {
namespace {

// The part [begin, end) of a span [start, start + length) that lies inside [0, limit).
struct Span {
    int64_t begin = 0;
    int64_t end = 0;
    // A span wholly outside the limit comes out reversed, which counts as empty too.
    bool empty() const { return end <= begin; }
};

// Start -3, length 10, limit 5 gives [0, 5); start 12, length 4, limit 10 gives the empty [12,
// 10). The 64-bit sum cannot overflow for int coordinates.
Span ClipSpan(int64_t start, int64_t length, int64_t limit) {
    return {std::max<int64_t>(start, 0), std::min<int64_t>(start + length, limit)};
}

// The raster functions write 32-bit pixels; any other format is converted once.
// (Qt's conversion makes every pixel opaque.)
void MakeRgb32(QImage& image) {
    if (image.format() != QImage::Format_RGB32) {
        image = image.convertToFormat(QImage::Format_RGB32);
    }
}

// An RGB32 image is returned as a shared copy without copying pixels; if it shares with the
// destination, scanLine detaches the destination and the source pixels stay unchanged.
QImage AsRgb32(const QImage& image) {
    return image.format() == QImage::Format_RGB32 ? image
                                                  : image.convertToFormat(QImage::Format_RGB32);
}

QRgb* RowOf(QImage& image, int64_t y) {
    return reinterpret_cast<QRgb*>(image.scanLine(int(y)));
}

const QRgb* RowOf(const QImage& image, int64_t y) {
    return reinterpret_cast<const QRgb*>(image.constScanLine(int(y)));
}

} // namespace

// Stretching 2 pixels to 4 from index 0 gives 0, 0, 1, 1. A negative count gives an empty table.
std::vector<int> StretchSourceIndexes(int64_t first, int count, int64_t sourceLength,
                                      int64_t targetLength) {
    std::vector<int> indexes(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        indexes[size_t(i)] = int(StretchSourceIndex(first + i, sourceLength, targetLength));
    }
    return indexes;
}

void FillRect(QImage& destination, const PixelRect& rect, QRgb colour) {
    MakeRgb32(destination);
    // Widened before subtracting, since right - left can overflow int for extreme coordinates.
    const Span columns = ClipSpan(rect.left, int64_t(rect.right) - rect.left, destination.width());
    const Span rows = ClipSpan(rect.top, int64_t(rect.bottom) - rect.top, destination.height());
    if (columns.empty() || rows.empty()) {
        return;
    }
    const QRgb opaque = colour | 0xFF000000u;
    for (int64_t y = rows.begin; y < rows.end; ++y) {
        QRgb* row = RowOf(destination, y);
        std::fill(row + columns.begin, row + columns.end, opaque);
    }
}

void DrawPicture(QImage& destination, const QImage& source, int x, int y) {
    MakeRgb32(destination);
    const QImage pixels = AsRgb32(source);
    const Span columns = ClipSpan(x, pixels.width(), destination.width());
    const Span rows = ClipSpan(y, pixels.height(), destination.height());
    if (columns.empty() || rows.empty()) {
        return;
    }
    const size_t bytes = size_t(columns.end - columns.begin) * sizeof(QRgb);
    for (int64_t row = rows.begin; row < rows.end; ++row) {
        // Skips the source pixels clipped off at the left: with x = -3 copying starts at source
        // column 3.
        const QRgb* from = RowOf(pixels, row - y) + (columns.begin - x);
        std::memcpy(RowOf(destination, row) + columns.begin, from, bytes);
    }
}

void StretchDraw(QImage& destination, const PixelRect& rect, const QImage& source) {
    MakeRgb32(destination);
    const int64_t width = int64_t(rect.right) - rect.left;
    const int64_t height = int64_t(rect.bottom) - rect.top;
    // Must come before the index arithmetic, which divides by the target lengths and needs at
    // least one source pixel.
    if (width <= 0 || height <= 0 || source.isNull()) {
        return;
    }
    const QImage pixels = AsRgb32(source);
    const Span columns = ClipSpan(rect.left, width, destination.width());
    const Span rows = ClipSpan(rect.top, height, destination.height());
    if (columns.empty() || rows.empty()) {
        return;
    }
    const int count = int(columns.end - columns.begin);
    // Indexes count from the rectangle's own left edge, not the clipped one, so clipping does not
    // shift the picture: with left = -2 the first visible column is target index 2.
    const std::vector<int> sourceColumns =
        StretchSourceIndexes(columns.begin - rect.left, count, pixels.width(), width);
    const QRgb* previousRow = nullptr;
    // No source row is -1, so the first row is always sampled and previousRow is set before it is
    // read.
    int64_t previousSourceRow = -1;
    for (int64_t y = rows.begin; y < rows.end; ++y) {
        const int64_t sourceRow = StretchSourceIndex(y - rect.top, pixels.height(), height);
        QRgb* out = RowOf(destination, y) + columns.begin;
        // Source rows never decrease as y grows, so comparing with the last one finds every
        // repeat.
        if (sourceRow == previousSourceRow) {
            std::memcpy(out, previousRow, size_t(count) * sizeof(QRgb));
            continue;
        }
        const QRgb* in = RowOf(pixels, sourceRow);
        for (int i = 0; i < count; ++i) {
            out[i] = in[sourceColumns[size_t(i)]];
        }
        previousRow = out;
        previousSourceRow = sourceRow;
    }
}

// Rows that enlargement repeats are converted once, and rows that shrinking skips are not
// converted at all.
QImage SampleConvertedRows(const QImage& picture, int width, int height,
                           const RowConverter& convertRow) {
    QImage sampled(width, height, QImage::Format_RGB32);
    const std::vector<int> columns = StretchSourceIndexes(0, width, picture.width(), width);
    std::vector<QRgb> row;
    int64_t previousSourceRow = -1;
    for (int y = 0; y < height; ++y) {
        const int64_t sourceRow = StretchSourceIndex(y, picture.height(), height);
        auto* out = reinterpret_cast<QRgb*>(sampled.scanLine(y));
        if (sourceRow == previousSourceRow) {
            // Row y - 1 exists here, because the initial -1 never matches at y = 0.
            std::memcpy(out, sampled.constScanLine(y - 1), size_t(width) * sizeof(QRgb));
            continue;
        }
        // The buffer is reused between calls; the converter must leave at least picture.width()
        // pixels in it, as the column table indexes up to the last one.
        convertRow(int(sourceRow), row);
        for (int x = 0; x < width; ++x) {
            out[x] = row[size_t(columns[size_t(x)])];
        }
        previousSourceRow = sourceRow;
    }
    return sampled;
}

} // namespace morvel
