// libFuzzer target for the walk over HEIF and AVIF boxes (coded sizes, grids, profiles), then
// libheif on the file (see FuzzFormatPath.h). What the walk counts, for the primary picture and
// its thumbnails, must not be negative.
#include "FuzzFormatPath.h"
#include "files/FileHandle.h"
#include "picture/HeifBoxes.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    morvel::SetDecodeMemoryLimit(morvel::fuzz::kFormatDecodeMemoryBytes);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = morvel::fuzz::FormatInputPath(data, size, "photo.avif");
    {
        const morvel::FileHandle file = morvel::OpenForReading(path);
        const auto layout = morvel::ReadHeifLayout(file.get(), int64_t(size));
        bool negativeThumbnail = false;
        if (layout) {
            for (const auto& [id, pixels] : layout->thumbnailPixels) {
                negativeThumbnail = negativeThumbnail || pixels < 0;
            }
        }
        if (layout && (layout->codedPixels < 0 || negativeThumbnail || layout->dataBytes < 0 ||
                       layout->dataBytes > int64_t(size))) {
            std::fprintf(stderr, "the walk counts %lld pixels, %lld bytes\n",
                         static_cast<long long>(layout->codedPixels),
                         static_cast<long long>(layout->dataBytes));
            std::abort();
        }
    }
    morvel::fuzz::ReadAndDraw(path, size);
    return 0;
}
