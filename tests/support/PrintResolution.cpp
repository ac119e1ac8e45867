#include "support/PrintResolution.h"

#include <cstdint>
#include <string_view>

namespace morvel::test {
namespace {

uint32_t BigEndian(std::string_view bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        value = (value << 8) | uint8_t(bytes.at(at + size_t(i)));
    }
    return value;
}

uint32_t LittleEndian32(std::string_view bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | uint8_t(bytes.at(at + size_t(i)));
    }
    return value;
}

std::string Described(std::string_view chunk, uint32_t unit, uint32_t x, uint32_t y) {
    return std::string(chunk) + " unit " + std::to_string(unit) + ", " + std::to_string(x) + " x " +
           std::to_string(y);
}

} // namespace

std::string StatedResolution(const std::string& file) {
    const std::string_view bytes = file;
    if (bytes.starts_with("\xFF\xD8")) {
        // APP0 "JFIF\0", version (2 bytes), unit, X and Y density (2 bytes each).
        const size_t jfif = bytes.find(std::string_view("JFIF\0", 5));
        if (jfif == std::string_view::npos) {
            return "no JFIF";
        }
        const size_t unit = jfif + 5 + 2;
        return Described("JFIF", uint8_t(bytes.at(unit)), BigEndian(bytes, unit + 1, 2),
                         BigEndian(bytes, unit + 3, 2));
    }
    if (bytes.starts_with("\x89PNG")) {
        // Each chunk: length, type, data, CRC; pHYs holds X and Y (4 bytes each), then the unit.
        for (size_t at = 8; at + 8 <= bytes.size();) {
            const uint32_t length = BigEndian(bytes, at, 4);
            const std::string_view type = bytes.substr(at + 4, 4);
            if (type == "pHYs") {
                return Described("pHYs", uint8_t(bytes.at(at + 16)), BigEndian(bytes, at + 8, 4),
                                 BigEndian(bytes, at + 12, 4));
            }
            if (type == "IDAT") {
                break; // pHYs must come before the picture data
            }
            at += 12 + size_t(length);
        }
        return "no pHYs";
    }
    if (bytes.starts_with("BM")) {
        // BITMAPINFOHEADER's horizontal and vertical pixels per metre.
        return std::to_string(LittleEndian32(bytes, 38)) + " x " +
               std::to_string(LittleEndian32(bytes, 42)) + " per metre";
    }
    return "not a picture file";
}

} // namespace morvel::test
