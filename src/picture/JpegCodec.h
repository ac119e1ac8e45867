#pragma once

#include <QImage>
#include <QSize>
#include <optional>
#include <string>

namespace morvel {

// Safety limits of the JPEG reader: memory libjpeg may use for one decode (coefficient buffers of
// progressive files) and the number of scans a file may hold before it is refused.
inline constexpr long kJpegMaxMemoryBytes = 512L * 1024 * 1024;
inline constexpr int kJpegMaxScans = 1000;

// Header only: width and height, or nullopt. Streams the file; never starts decompression.
std::optional<QSize> ReadJpegSize(const std::string& path);

// Full decode to Format_RGB32. Throws PictureError naming the file.
QImage DecodeJpeg(const std::string& path);

// Decode sampled by nearest neighbour into width x height (see LoadPictureSampled), skipping
// source rows that no destination row samples. Throws PictureError naming the file.
QImage DecodeJpegSampled(const std::string& path, int width, int height);

// Encodes an RGB32 image as a baseline JFIF file, 24-bit colour: jpeg_set_defaults, then
// jpeg_set_quality(quality, TRUE). The file is replaced atomically: a failed write leaves any
// previous file at the path untouched. Throws PictureError naming the file.
void WriteJpeg(const QImage& image, const std::string& path, int quality);

} // namespace morvel
