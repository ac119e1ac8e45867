// libFuzzer target for the JPEG reader: the header reader on any bytes, and for headers of modest
// size the full decode too. Every input must end in a size, nothing, or a PictureError: no crash,
// no hang, no unbounded allocation.
#include "files/PictureError.h"
#include "picture/JpegCodec.h"

#include <cstddef>
#include <cstdint>

namespace {

// Decoding larger pictures only makes each run slower without reaching other code.
constexpr int64_t kMaxDecodedPixels = 1024 * 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<QSize> pictureSize = morvel::ReadJpegSizeFromMemory(data, size);
    if (!pictureSize || int64_t(pictureSize->width()) * pictureSize->height() > kMaxDecodedPixels) {
        return 0;
    }
    try {
        morvel::DecodeJpegFromMemory(data, size);
    } catch (const morvel::PictureError&) {
    }
    return 0;
}
