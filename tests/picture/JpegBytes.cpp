/*
 * Finds JPEG marker segments and cuts, repeats or overwrites bytes around them to build damaged
 * fixtures. The finder steps from segment to segment by the stored lengths, and the functions that
 * edit a header or cut at the scan data build on it. Results are edited copies, so one source file
 * can serve several cases.
 */
#include "picture/JpegBytes.h"

#include <algorithm>
#include <stdexcept>

namespace morvel::test {
namespace {

constexpr unsigned char kSof0 = 0xC0;
constexpr unsigned char kSof1 = 0xC1;
constexpr unsigned char kSof2 = 0xC2;
constexpr unsigned char kSos = 0xDA;
constexpr unsigned char kApp14 = 0xEE;

// The two length bytes are big-endian and count themselves but not the marker: FF E0 00 10 gives
// 16, so the next marker lies 2 + 16 bytes on.
size_t SegmentLength(const std::string& jpeg, size_t marker) {
    return size_t(static_cast<unsigned char>(jpeg.at(marker + 2))) << 8 |
           static_cast<unsigned char>(jpeg.at(marker + 3));
}

void Put16(std::string& jpeg, size_t at, int value) {
    jpeg.at(at) = char((value >> 8) & 0xFF);
    jpeg.at(at + 1) = char(value & 0xFF);
}

} // namespace

size_t FindMarker(const std::string& jpeg, unsigned char code) {
    // Walks the segments from SOI, so that bytes inside segments are not taken for markers.
    size_t at = 2;
    while (at + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[at]) == 0xFF) {
        if (static_cast<unsigned char>(jpeg[at + 1]) == code) {
            return at;
        }
        at += 2 + SegmentLength(jpeg, at);
    }
    return std::string::npos;
}

size_t ScanDataStart(const std::string& jpeg) {
    const size_t sos = FindMarker(jpeg, kSos);
    if (sos == std::string::npos) {
        throw std::invalid_argument("no start of scan");
    }
    return sos + 2 + SegmentLength(jpeg, sos);
}

std::string WithForgedSize(std::string jpeg, int width, int height) {
    size_t sof = std::string::npos;
    for (unsigned char code : {kSof0, kSof1, kSof2}) {
        // npos is the largest size_t, so a marker that is absent never wins the minimum.
        sof = std::min(sof, FindMarker(jpeg, code));
    }
    if (sof == std::string::npos) {
        throw std::invalid_argument("no frame header");
    }
    // After the marker come two length bytes and one precision byte, then height before width.
    Put16(jpeg, sof + 5, height);
    Put16(jpeg, sof + 7, width);
    return jpeg;
}

std::string WithoutAdobeSegment(std::string jpeg) {
    const size_t app14 = FindMarker(jpeg, kApp14);
    if (app14 == std::string::npos) {
        throw std::invalid_argument("no Adobe segment");
    }
    return jpeg.erase(app14, 2 + SegmentLength(jpeg, app14));
}

std::string WithLastScanRepeated(const std::string& jpeg, int repeats) {
    const size_t lastScan = jpeg.rfind("\xFF\xDA");
    // The scan runs from its marker up to the two-byte end marker, which is added back after the
    // repeats.
    const std::string scan = jpeg.substr(lastScan, jpeg.size() - 2 - lastScan);
    std::string repeated = jpeg.substr(0, jpeg.size() - 2);
    for (int i = 0; i < repeats; ++i) {
        repeated += scan;
    }
    return repeated + "\xFF\xD9";
}

std::string WithoutScanData(const std::string& jpeg) {
    return jpeg.substr(0, ScanDataStart(jpeg));
}

} // namespace morvel::test
