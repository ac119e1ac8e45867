#pragma once

// The writers behind OpenSheetWriter, one per format, each in its codec's file.

#include "picture/SheetWriter.h"

#include <cstdint>

namespace morvel {

// Bytes of a 24-bit bitmap file of the size, and the most a bitmap file can hold (its size field
// is 32 bits).
int64_t BmpFileBytes(QSize size);
inline constexpr int64_t kBmpMaxFileBytes = 0xFFFFFFFFLL;
// The largest side of a PNG sheet: the JPEG limit, since a larger PNG takes hours to write and
// few readers open one (Qt refuses pictures of more than 2^28 pixels).
inline constexpr int kPngMaxSide = 65500;

// Dots per inch as whole pixels per metre, rounded to the nearest (72 -> 2835, 300 -> 11811).
uint32_t PixelsPerMetre(int dotsPerInch);

std::unique_ptr<SheetWriter> OpenJpegSheetWriter(const std::string& path, QSize size, int quality,
                                                 std::optional<int> printDpi);
std::unique_ptr<SheetWriter> OpenPngSheetWriter(const std::string& path, QSize size,
                                                std::optional<int> printDpi);
std::unique_ptr<SheetWriter> OpenBmpSheetWriter(const std::string& path, QSize size,
                                                std::optional<int> printDpi);

} // namespace morvel
