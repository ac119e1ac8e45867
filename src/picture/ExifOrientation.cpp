/*
 * Finds a photo's orientation in the payload of a JPEG APP1 segment. After the signature comes a
 * TIFF structure, whose header sets the byte order for all later numbers; the entries of its first
 * directory are then searched for the orientation tag. Offsets count from the start of the TIFF
 * structure, and input that cannot be read ends as upright.
 */
#include "picture/ExifOrientation.h"

#include "picture/Orientation.h"

#include <cstring>
#include <optional>

namespace morvel {
namespace {

constexpr uint8_t kExifSignature[6] = {'E', 'x', 'i', 'f', 0, 0};
constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kShortType = 3;
// A directory entry is a 2-byte tag, a 2-byte type, a 4-byte count and a 4-byte value field.
constexpr size_t kEntryBytes = 12;

// The TIFF structure after the EXIF signature, read with bounds checks in its byte order.
class TiffReader {
public:
    TiffReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    // Reads the byte order mark and the magic number 42; false when they are not there.
    bool readHeader() {
        if (m_size < 8) {
            return false;
        }
        if (m_data[0] == 'I' && m_data[1] == 'I') {
            m_bigEndian = false;
        } else if (m_data[0] == 'M' && m_data[1] == 'M') {
            m_bigEndian = true;
        } else {
            return false;
        }
        // Read only once the byte order is known, since number() depends on it.
        return number(2, 2) == std::optional<uint32_t>(42);
    }

    bool holds(size_t offset, size_t bytes) const {
        // Subtracting after the first test avoids offset + bytes, which could wrap around for a
        // huge offset.
        return offset <= m_size && bytes <= m_size - offset;
    }

    // The unsigned number of 2 or 4 bytes at the offset, or nullopt past the end.
    std::optional<uint32_t> number(size_t offset, size_t bytes) const {
        if (!holds(offset, bytes)) {
            return std::nullopt;
        }
        uint32_t value = 0;
        for (size_t i = 0; i < bytes; ++i) {
            // Takes the most significant byte first, so little-endian numbers are read from their
            // last byte: 12 01 gives 0x0112.
            const size_t index = m_bigEndian ? i : bytes - 1 - i;
            value = (value << 8) | m_data[offset + index];
        }
        return value;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    bool m_bigEndian = false;
};

std::optional<int> OrientationOfEntry(const TiffReader& tiff, size_t entry) {
    // nullopt means another tag, so the search goes on; an orientation tag with an unusable value
    // gives upright and ends it.
    if (tiff.number(entry, 2) != std::optional<uint32_t>(kOrientationTag)) {
        return std::nullopt;
    }
    const bool oneShort = tiff.number(entry + 2, 2) == std::optional<uint32_t>(kShortType) &&
                          tiff.number(entry + 4, 4) == std::optional<uint32_t>(1);
    // A single short sits in the first two bytes of the value field in either byte order.
    const std::optional<uint32_t> value = tiff.number(entry + 8, 2);
    if (!oneShort || !value || !IsValidOrientation(int(*value))) {
        return kOrientationUpright;
    }
    return int(*value);
}

} // namespace

bool IsExifPayload(const uint8_t* payload, size_t size) {
    return payload != nullptr && size >= sizeof kExifSignature &&
           std::memcmp(payload, kExifSignature, sizeof kExifSignature) == 0;
}

int ExifOrientation(const uint8_t* payload, size_t size) {
    if (!IsExifPayload(payload, size)) {
        return kOrientationUpright;
    }
    TiffReader tiff(payload + sizeof kExifSignature, size - sizeof kExifSignature);
    if (!tiff.readHeader()) {
        return kOrientationUpright;
    }
    const std::optional<uint32_t> ifd = tiff.number(4, 4);
    const std::optional<uint32_t> entries = ifd ? tiff.number(*ifd, 2) : std::nullopt;
    if (!entries) {
        return kOrientationUpright;
    }
    for (uint32_t i = 0; i < *entries; ++i) {
        // The 2 skips the entry count: in a directory at offset 8, entry 1 starts at 8 + 2 + 12 =
        // 22.
        const size_t entry = size_t(*ifd) + 2 + size_t(i) * kEntryBytes;
        if (!tiff.holds(entry, kEntryBytes)) {
            break; // the directory is cut short
        }
        if (const std::optional<int> orientation = OrientationOfEntry(tiff, entry)) {
            return *orientation;
        }
    }
    return kOrientationUpright;
}

} // namespace morvel
