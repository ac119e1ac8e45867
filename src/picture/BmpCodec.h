#pragma once

#include "picture/PhotoOptions.h"
#include "picture/PictureHeader.h"

#include <QImage>
#include <QSize>
#include <optional>
#include <string>

namespace morvel {

// Largest bitmap the reader decodes, in megabytes of decoded pixels.
inline constexpr int kBmpAllocationLimitMb = 1024;

// Width and height from the headers (top-down bitmaps give a positive height), or nullopt when
// the file is not a readable bitmap, is damaged (cut short; run-length data that leaves pixels
// without a colour, which needs a walk over the runs) or needs more memory to decode than the
// decode memory limit (DecodeMemory.h). Uncompressed pixels are never read.
std::optional<QSize> ReadBmpSize(const std::string& path);

// ReadBmpSize with the file's size, throwing instead of giving nullopt: PictureError naming the
// file with the reason DecodeBmpSampled gives with the options (FileOpenError when it cannot be
// opened).
PictureHeader ReadBmpHeader(const std::string& path, const PhotoOptions& options = {});

// Full decode to Format_RGB32. Throws PictureError naming the file, also for a damaged bitmap.
// Holds its memory in the decode memory limit while it decodes.
QImage DecodeBmp(const std::string& path);

// DecodeBmp sampled by nearest neighbour into width x height, bit for bit as StretchDraw samples;
// only the sampled rows of Qt's picture are converted to 32 bits. width and height are >= 1.
// With options.smoothShrink each pixel is the mean of the area it covers instead, Qt's picture
// taken a row at a time. With options.convertToSrgb the colours are converted from the ICC profile
// a version 5 header embeds, if any. Bitmaps carry no orientation.
QImage DecodeBmpSampled(const std::string& path, int width, int height,
                        const PhotoOptions& options = {});

} // namespace morvel
