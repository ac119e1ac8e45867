#pragma once

#include <QImage>
#include <QSize>
#include <optional>
#include <string>

namespace morvel {

// Largest bitmap the reader decodes, in megabytes of decoded pixels.
inline constexpr int kBmpAllocationLimitMb = 1024;

// Width and height from the headers (top-down bitmaps give a positive height), or nullopt when
// the file is not a readable bitmap or is damaged (cut short; run-length data that leaves pixels
// without a colour, which needs a walk over the runs). Uncompressed pixels are never read.
std::optional<QSize> ReadBmpSize(const std::string& path);

// Full decode to Format_RGB32. Throws PictureError naming the file, also for a damaged bitmap.
QImage DecodeBmp(const std::string& path);

} // namespace morvel
