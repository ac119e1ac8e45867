#pragma once

#include <QImage>
#include <QRgb>
#include <cstdint>
#include <functional>
#include <vector>

namespace morvel {

// Raster operations on Format_RGB32 images. All rectangles are half-open: left <= x < right,
// top <= y < bottom. Everything that falls outside the destination is clipped; an empty or
// reversed rectangle draws nothing.

struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const PixelRect&) const = default;
};

// Every pixel of the rectangle takes the colour (the fourth byte is set to 0xFF).
void FillRect(QImage& destination, const PixelRect& rect, QRgb colour);

// Copies the source 1:1 with its top-left corner at (x, y); opaque.
void DrawPicture(QImage& destination, const QImage& source, int x, int y);

// Nearest-neighbour stretch of the whole source into the rectangle: destination column x of a
// w-wide rectangle samples source column ((2x + 1) * sw) / (2 * w), likewise for rows.
void StretchDraw(QImage& destination, const PixelRect& rect, const QImage& source);

// The source index that destination index i of a target of the given length samples.
inline int64_t StretchSourceIndex(int64_t i, int64_t sourceLength, int64_t targetLength) {
    return ((2 * i + 1) * sourceLength) / (2 * targetLength);
}

// StretchSourceIndex for the count target indexes first, first + 1, ...: the column table of a
// stretch. sourceLength and targetLength are >= 1.
std::vector<int> StretchSourceIndexes(int64_t first, int count, int64_t sourceLength,
                                      int64_t targetLength);

// Gives row y of a picture as picture.width() 32-bit pixels in row.
using RowConverter = std::function<void(int y, std::vector<QRgb>& row)>;

// The picture sampled as StretchDraw samples it into a width x height Format_RGB32 picture, with
// only the rows that are sampled converted, each once, by convertRow: a picture in a narrower
// format is never held at 32 bits a pixel whole. width and height are >= 1.
QImage SampleConvertedRows(const QImage& picture, int width, int height,
                           const RowConverter& convertRow);

} // namespace morvel
