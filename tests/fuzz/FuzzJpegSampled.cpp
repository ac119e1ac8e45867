// libFuzzer target for the sampled JPEG decode from memory, the one that draws photos into cells.
// A picture whose size the intake reads must then decode to exactly the asked size or fail with a
// PictureError for its data, never for what its header alone claims: intake and decoding agree.
// Each input is decoded as stored and again with the photo options on (upright turn by EXIF, ICC
// profile to sRGB, smooth shrinking), which read the APP1 and APP2 segments and take the reduced
// decode.
#include "files/PictureError.h"
#include "picture/DecodeMemory.h"
#include "picture/JpegCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Decoding larger pictures only makes each run slower without reaching other code.
constexpr int64_t kMaxDecodedPixels = 4 * 1024 * 1024;
constexpr int64_t kFuzzDecodeMemoryBytes = 64LL * 1024 * 1024;

// Reasons a decode gives for a header alone; the intake must have refused those already.
constexpr const char* kHeaderReasons[] = {
    "more than this program decodes",
    "memory to decode",
    "too short to hold",
};

void RequireNoHeaderRefusal(const std::string& error) {
    for (const char* reason : kHeaderReasons) {
        if (error.find(reason) != std::string::npos) {
            std::abort(); // intake took in what decoding refuses for its header alone
        }
    }
}

void DecodeWith(const uint8_t* data, size_t size, const morvel::PhotoOptions& options) {
    const std::optional<QSize> pictureSize = morvel::ReadJpegSizeFromMemory(data, size, options);
    if (!pictureSize || int64_t(pictureSize->width()) * pictureSize->height() > kMaxDecodedPixels) {
        return;
    }
    // Shrinking and enlarging targets, chosen by the input.
    const int width = 1 + int(size % 61);
    const int height = 1 + int((size / 61) % 47);
    try {
        const QImage sampled =
            morvel::DecodeJpegSampledFromMemory(data, size, width, height, options);
        if (sampled.size() != QSize(width, height)) {
            std::abort();
        }
    } catch (const morvel::PictureError& error) {
        RequireNoHeaderRefusal(error.what());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    morvel::SetDecodeMemoryLimit(kFuzzDecodeMemoryBytes);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DecodeWith(data, size, {});
    morvel::PhotoOptions options;
    options.autoOrient = options.convertToSrgb = options.smoothShrink = true;
    DecodeWith(data, size, options);
    return 0;
}
