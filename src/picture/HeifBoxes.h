#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

namespace morvel {

// What decoding a HEIF or AVIF file's primary picture will hold, found from its boxes and its
// codecs' parameter sets without libheif and without trusting the "ispe" sizes libheif goes by:
// the coded sizes of HEVC (from the sequence parameter sets) and AV1 (from the sequence headers,
// in "av1C" and in the picture data), a grid's canvas and its tiles, an overlay's canvas and the
// pictures laid on it.
struct HeifLayout {
    // Pixels decoding the primary picture makes at most: the coded picture; for a grid the larger
    // of its canvas and its tile count times the largest tile; for an overlay its canvas and its
    // pictures. 0 when the coding is not one read here.
    int64_t codedPixels = 0;
    // The same for each thumbnail item of the primary picture, by item id.
    std::map<uint32_t, int64_t> thumbnailPixels;
    // Bytes of picture data libheif reads into memory: the primary picture's, its tiles'.
    int64_t dataBytes = 0;
    // Why the file cannot be a photo (a colour profile or metadata far larger than any real
    // one's), empty when it can.
    std::string refusal;
};

// The most bytes of an ICC profile and of the metadata box ("meta", read whole by libheif).
inline constexpr int64_t kMaxHeifProfileBytes = 16LL * 1024 * 1024;
inline constexpr int64_t kMaxHeifMetaBytes = 64LL * 1024 * 1024;
// The most bytes of picture data the primary picture may be coded in: a 100-megapixel HEIC at the
// highest quality holds about 30 MB.
inline constexpr int64_t kMaxHeifPictureDataBytes = 256LL * 1024 * 1024;

// nullopt when the file's boxes cannot be walked: libheif then says why.
std::optional<HeifLayout> ReadHeifLayout(std::FILE* file, int64_t fileBytes);

} // namespace morvel
