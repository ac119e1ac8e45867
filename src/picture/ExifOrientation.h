#pragma once

#include <cstddef>
#include <cstdint>

namespace morvel {

// Whether an APP1 payload is EXIF (it starts "Exif\0\0"); other APP1 segments hold XMP and such.
bool IsExifPayload(const uint8_t* payload, size_t size);

// The Orientation tag (0x0112) of IFD0 in the payload of a JPEG APP1 segment: "Exif\0\0" and a
// TIFF structure in either byte order. 1 (upright) when the payload is not EXIF, is cut short,
// has no such tag, or holds a value other than 1..8.
int ExifOrientation(const uint8_t* payload, size_t size);

} // namespace morvel
