/*
 * Reads the header and first directory of a TIFF with pread, which leaves the FILE's own position
 * alone, and turns the tags into bounded sizes. ReadTiffLayout takes the byte order and the
 * classic or BigTIFF form from the header, then TiffDirectory loads the entries once and answers
 * each tag lookup from them. TiffLayoutRefusal afterwards compares the result with the limits of a
 * photo.
 */
#include "picture/TiffLayout.h"

#include <algorithm>
#include <array>
#include <unistd.h>
#include <vector>

namespace morvel {
namespace {

constexpr uint16_t kImageWidth = 256;
constexpr uint16_t kImageLength = 257;
constexpr uint16_t kBitsPerSample = 258;
constexpr uint16_t kSamplesPerPixel = 277;
constexpr uint16_t kRowsPerStrip = 278;
constexpr uint16_t kTileWidth = 322;
constexpr uint16_t kTileLength = 323;

// A BigTIFF entry count is 8 bytes wide, so it is bounded before memory is taken: 65535 entries of
// 20 bytes are about 1.3 MB.
constexpr int64_t kMaxEntries = 65535;

// One directory of a classic or a BigTIFF file, read whole.
class TiffDirectory {
public:
    TiffDirectory(int descriptor, bool bigEndian, bool big)
        : m_descriptor(descriptor), m_bigEndian(bigEndian), m_big(big) {}

    uint64_t number(const unsigned char* bytes, int size) const {
        uint64_t value = 0;
        for (int i = 0; i < size; ++i) {
            // The most significant byte goes in first. The little-endian bytes 2A 00 are taken as
            // 00, then 2A, and give 42.
            const int at = m_bigEndian ? i : size - 1 - i;
            value = value << 8 | bytes[at];
        }
        return value;
    }

    bool readAt(int64_t offset, unsigned char* bytes, size_t size) const {
        // A short read counts as a failure, so callers never work on a partly filled buffer.
        return offset >= 0 && pread(m_descriptor, bytes, size, off_t(offset)) == ssize_t(size);
    }

    bool read(int64_t offset) {
        const int countBytes = m_big ? 8 : 2;
        std::array<unsigned char, 8> count{};
        if (!readAt(offset, count.data(), size_t(countBytes))) {
            return false;
        }
        const uint64_t entries = number(count.data(), countBytes);
        if (entries == 0 || entries > uint64_t(kMaxEntries)) {
            return false;
        }
        m_entries.resize(size_t(entries) * entryBytes());
        return readAt(offset + countBytes, m_entries.data(), m_entries.size());
    }

    // The index-th value of the tag (SHORT, LONG or LONG8), nullopt when it is absent.
    std::optional<uint64_t> value(uint16_t tag, uint64_t index = 0) const {
        // A linear search that does not rely on the entries being sorted; the first entry with the
        // tag decides.
        for (size_t at = 0; at < m_entries.size(); at += entryBytes()) {
            const unsigned char* entry = &m_entries[at];
            if (number(entry, 2) != tag) {
                continue;
            }
            const uint64_t type = number(entry + 2, 2);
            // Type 3 is SHORT, 4 is LONG and 16 is LONG8. Another type gets size 0 and is reported
            // like an absent tag.
            const int size = type == 3 ? 2 : type == 4 ? 4 : type == 16 ? 8 : 0;
            const int countBytes = m_big ? 8 : 4;
            const uint64_t count = number(entry + 4, countBytes);
            if (size == 0 || index >= count) {
                return std::nullopt;
            }
            const unsigned char* field = entry + 4 + countBytes;
            const int fieldBytes = m_big ? 8 : 4;
            if (count * uint64_t(size) <= uint64_t(fieldBytes)) {
                return number(field + index * uint64_t(size), size);
            }
            std::array<unsigned char, 8> bytes{};
            // The field holds a file offset here. Three SHORTs in a classic file take 6 bytes,
            // more than the field's 4, so index 2 is read 4 bytes past that offset.
            const auto offset = int64_t(number(field, fieldBytes) + index * uint64_t(size));
            if (!readAt(offset, bytes.data(), size_t(size))) {
                return std::nullopt;
            }
            return number(bytes.data(), size);
        }
        return std::nullopt;
    }

private:
    int m_descriptor;
    bool m_bigEndian;
    bool m_big;
    std::vector<unsigned char> m_entries;

    size_t entryBytes() const { return m_big ? 20 : 12; }
};

int64_t Clamped(uint64_t value) {
    // The ceiling of 2^40 keeps a 64-bit tag value from turning negative in the signed type.
    return int64_t(std::min<uint64_t>(value, uint64_t(1) << 40));
}

} // namespace

std::optional<TiffLayout> ReadTiffLayout(std::FILE* file, int64_t fileBytes) {
    std::array<unsigned char, 16> header{};
    const int descriptor = fileno(file);
    // A BigTIFF header has 16 bytes, but a classic file may end after 8, so a shorter read is
    // accepted and the rest of the array stays zero.
    if (fileBytes < 8 || pread(descriptor, header.data(), 16, 0) < 8) {
        return std::nullopt;
    }
    const bool bigEndian = header[0] == 'M';
    // The probe only decodes the version number, which needs the byte order but not the directory
    // form. Version 43 means BigTIFF, with an 8-byte directory offset at byte 8 instead of a
    // 4-byte one at byte 4.
    TiffDirectory probe(descriptor, bigEndian, false);
    const bool big = probe.number(&header[2], 2) == 43;
    TiffDirectory directory(descriptor, bigEndian, big);
    const auto first =
        int64_t(big ? directory.number(&header[8], 8) : directory.number(&header[4], 4));
    if (!directory.read(first)) {
        return std::nullopt;
    }
    TiffLayout layout;
    layout.width = Clamped(directory.value(kImageWidth).value_or(0));
    layout.height = Clamped(directory.value(kImageLength).value_or(0));
    layout.samplesPerPixel = Clamped(directory.value(kSamplesPerPixel).value_or(1));
    // One sample past the limit is enough, as a larger count is refused anyway; the loop stays at
    // 6 lookups or fewer whatever the tag claims.
    const int64_t samplesRead = std::min(layout.samplesPerPixel, kMaxTiffSamplesPerPixel + 1);
    layout.bitsPerSample = 0;
    for (int64_t i = 0; i < samplesRead; ++i) {
        const auto bits = directory.value(kBitsPerSample, uint64_t(i));
        // Without the tag a sample has 1 bit, the TIFF default. Later samples that have no value
        // count as 0 and leave the maximum alone.
        layout.bitsPerSample =
            std::max(layout.bitsPerSample, Clamped(bits.value_or(i == 0 ? 1 : 0)));
    }
    const auto tileWidth = directory.value(kTileWidth);
    const auto tileLength = directory.value(kTileLength);
    int64_t chunkWidth = layout.width;
    // Without RowsPerStrip the whole picture is one strip, so the huge default is cut to the
    // height.
    int64_t chunkRows =
        std::min(layout.height, Clamped(directory.value(kRowsPerStrip).value_or(UINT32_MAX)));
    // Tiles are stored at full size even where they pass the picture's edge, so their sides are
    // not cut to its width and height.
    if (tileWidth && tileLength) {
        chunkWidth = Clamped(*tileWidth);
        chunkRows = Clamped(*tileLength);
    }
    const int64_t bitsPerPixel = std::min(layout.samplesPerPixel, kMaxTiffSamplesPerPixel + 1) *
                                 std::min(layout.bitsPerSample, kMaxTiffBitsPerSample + 1);
    // In floating point: the product of unchecked tags can pass 2^63.
    const double bytes = (double(chunkWidth) * double(bitsPerPixel) + 7) / 8 * double(chunkRows);
    // A strip 4000 pixels wide with 16 rows of 24 bits gives 96007 / 8 * 16 = 192014, slightly
    // over the exact 192000 because the fraction is kept. The cap at 2^60 keeps the conversion to
    // int64_t in range.
    layout.chunkBytes = int64_t(std::min(bytes, double(int64_t(1) << 60)));
    return layout;
}

std::string TiffLayoutRefusal(const TiffLayout& layout) {
    // The sample count is tested first because bitsPerSample covers only the first few samples of
    // an oversized pixel. Exactly 5 samples and 32 bits pass.
    if (layout.samplesPerPixel > kMaxTiffSamplesPerPixel) {
        return "Its pixels have " + std::to_string(layout.samplesPerPixel) +
               " samples, more than the " + std::to_string(kMaxTiffSamplesPerPixel) +
               " of a photo.";
    }
    if (layout.bitsPerSample > kMaxTiffBitsPerSample) {
        return "Its samples have " + std::to_string(layout.bitsPerSample) +
               " bits, more than the " + std::to_string(kMaxTiffBitsPerSample) + " of a photo.";
    }
    return {};
}

} // namespace morvel
