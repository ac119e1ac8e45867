#pragma once

#include <QImage>
#include <cstdint>
#include <string>

namespace morvel::test {

// Crafted PNG, GIF, TIFF and WebP files for the hostile-input tables, made in memory.

// A zlib stream of the bytes, as PNG's picture data and compressed chunks hold them.
QByteArray Deflated(const QByteArray& bytes);

inline constexpr char kPngSignature[] = "\x89PNG\r\n\x1A\n";
// One PNG chunk: length, type, data and CRC.
std::string PngChunk(const char* type, const QByteArray& data);
// The IHDR chunk of a PNG, not interlaced.
std::string PngHeaderChunk(uint32_t width, uint32_t height, int bitDepth, int colourType);

// A grey 8-bit PNG of width x height with count text chunks before its picture data: "zTXt" or
// "iTXt" chunks each inflating to inflatedBytes of text.
std::string PngWithTextChunks(int width, int height, const char* chunkType, int count,
                              int inflatedBytes);
// A black 1-bit PNG of width x height (its picture data a few kilobytes).
std::string OneBitPng(int width, int height);
// The header of an interlaced 8-bit grey PNG of width x height, with no picture data.
std::string InterlacedPngHeader(uint32_t width, uint32_t height);

// A GIF whose logical screen is screenWidth x screenHeight around a width x height first
// picture in two colours.
std::string GifWithScreen(int screenWidth, int screenHeight, int width, int height);

// A little-endian TIFF of width x height in one strip of samplesPerPixel samples of
// bitsPerSample bits (RGB with the samples past the third marked as extra), all zero;
// deflated when deflate is set.
std::string TiffWithSamples(int width, int height, int samplesPerPixel, int bitsPerSample,
                            bool deflate);

// The picture as a lossless WebP file followed by trailingBytes zero bytes.
std::string WebPWithTrailingZeros(const QImage& picture, int trailingBytes);

} // namespace morvel::test
