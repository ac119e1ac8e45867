#pragma once

#include "picture/PhotoOptions.h"
#include "picture/PictureHeader.h"

#include <QImage>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace morvel {

// Safety limits of the JPEG reader: memory libjpeg may use for one decode (coefficient buffers of
// progressive files) and the number of scans a file may hold before it is refused.
inline constexpr long kJpegMaxMemoryBytes = 512L * 1024 * 1024;
inline constexpr int kJpegMaxScans = 1000;

// Files whose scans must all be read before the first row comes out (progressive files, and
// sequential files with a scan per component) keep the coefficients of every block, 128 bytes a
// block. A header asking for more than this is refused before libjpeg allocates anything; the
// rest of kJpegMaxMemoryBytes is left for libjpeg's row buffers. 448 MB holds a 12000 x 12000
// colour photo (4:2:0) or a 10000 x 10000 one without chroma subsampling.
inline constexpr int64_t kJpegMaxCoefficientBytes = 448LL * 1024 * 1024;

// Budget of decoding work for one progressive picture, counted as blocks of 8 x 8 coefficients
// visited by the scans (a scan visits every block of the components it holds). Each scan costs
// time in proportion to the blocks it visits, so this bounds the time where the scan cap cannot.
// A picture may visit each of its blocks kJpegMaxScansPerBlock times on average: libjpeg's own
// progressive script visits a luma block 6 times and a chroma block 4 times, other encoders stay
// within 10, so 12 passes every real photo. Since the memory cap holds at most 4 M blocks
// (512 MB at 128 bytes a block), no progressive file can ask for more than 48 M block visits,
// about 8 s of scan decoding. Small pictures may always visit kJpegMinWorkBlocks blocks, so that
// only the scan cap bounds them.
inline constexpr int64_t kJpegMaxScansPerBlock = 12;
inline constexpr int64_t kJpegMinWorkBlocks = 4LL * 1024 * 1024;

// The largest width and height a JPEG file can hold.
inline constexpr int kJpegMaxSide = 65500;
// Largest picture decoded, in pixels (1 GiB as 32-bit pixels). A header claiming more is refused
// before anything is allocated for it.
inline constexpr int64_t kJpegMaxPixels = 256LL * 1024 * 1024;

// Header only: width and height, or nullopt, also for a header the decoder refuses for what it
// claims alone: over kJpegMaxPixels or kJpegMaxCoefficientBytes, a file too short for the scans
// its header needs, or more memory than the decode memory limit (DecodeMemory.h). Streams the
// file; never starts decompression. With options.autoOrient the size is the upright one, by the
// EXIF orientation in the header's APP1 segment.
std::optional<QSize> ReadJpegSize(const std::string& path, const PhotoOptions& options = {});

// ReadJpegSize with the file's size, throwing instead of giving nullopt: PictureError naming the
// file with the reason a decode of it gives (FileOpenError when it cannot be opened).
PictureHeader ReadJpegHeader(const std::string& path, const PhotoOptions& options = {});

// ReadJpegSize for a JPEG held in memory.
std::optional<QSize> ReadJpegSizeFromMemory(const uint8_t* data, size_t size,
                                            const PhotoOptions& options = {});

// Full decode to Format_RGB32: greyscale drawn grey, CMYK and YCCK converted to RGB. A file cut
// short after its header decodes with what could be read. Throws PictureError naming the file.
QImage DecodeJpeg(const std::string& path);

// DecodeJpeg for a JPEG held in memory; messages name it "<memory>".
QImage DecodeJpegFromMemory(const uint8_t* data, size_t size);

// Decode sampled by nearest neighbour into width x height (see LoadPictureSampled), skipping
// source rows that no destination row samples. Bit-identical to DecodeJpeg followed by
// StretchDraw into a width x height rectangle. A width or height below 1 gives a null image.
// Throws PictureError naming the file.
// The options change that: with smoothShrink the photo is decoded reduced by libjpeg's DCT
// scaling (to no less than twice width x height) and resampled to width x height with a
// Lanczos-3 filter; with convertToSrgb its colours are converted from its embedded ICC profile
// (APP2) to sRGB; with autoOrient width x height is the upright size, the photo decoded at its
// stored orientation's size and turned upright last.
QImage DecodeJpegSampled(const std::string& path, int width, int height,
                         const PhotoOptions& options = {});

// DecodeJpegSampled for a JPEG held in memory; messages name it "<memory>".
QImage DecodeJpegSampledFromMemory(const uint8_t* data, size_t size, int width, int height,
                                   const PhotoOptions& options = {});

// Encodes an RGB32 image as a baseline JFIF file, 24-bit colour: jpeg_set_defaults, then
// jpeg_set_quality(quality, TRUE). The file is replaced atomically: a failed write leaves any
// previous file at the path untouched. Throws PictureError naming the file.
void WriteJpeg(const QImage& image, const std::string& path, int quality);

} // namespace morvel
