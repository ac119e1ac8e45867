#pragma once

#include <QImage>
#include <QSize>
#include <optional>
#include <string>

namespace morvel {

// Largest bitmap the reader decodes, in megabytes of decoded pixels.
inline constexpr int kBmpAllocationLimitMb = 1024;

// Header only: width and height (top-down bitmaps give a positive height), or nullopt when the
// file is not a readable bitmap.
std::optional<QSize> ReadBmpSize(const std::string& path);

// Full decode to Format_RGB32. Throws PictureError naming the file.
QImage DecodeBmp(const std::string& path);

} // namespace morvel
