#pragma once

#include <string>

namespace morvel::test {

// Byte surgery on JPEG files, for damaged and forged fixtures.

// Offset of the first marker 0xFF <code>, or std::string::npos.
size_t FindMarker(const std::string& jpeg, unsigned char code);

// Offset just past the first start-of-scan header: where the compressed data begins.
size_t ScanDataStart(const std::string& jpeg);

// The file with the frame header's (SOF0, SOF1 or SOF2) width and height replaced.
std::string WithForgedSize(std::string jpeg, int width, int height);

// The file without its APP14 (Adobe) segment.
std::string WithoutAdobeSegment(std::string jpeg);

// The file with its last scan repeated, each repeat costing a pass over every block that scan
// visits.
std::string WithLastScanRepeated(const std::string& jpeg, int repeats);

// The file up to the end of its first scan header: markers only, no coded data.
std::string WithoutScanData(const std::string& jpeg);

} // namespace morvel::test
