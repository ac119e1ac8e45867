// libFuzzer target for TIFF strips and tiles: the program's directory walk that refuses layouts
// no photo has and counts the strip libtiff holds, then Qt's reader (see FuzzFormatPath.h).
#include "FuzzFormatPath.h"
#include "files/FileHandle.h"
#include "picture/TiffLayout.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    morvel::SetDecodeMemoryLimit(morvel::fuzz::kFormatDecodeMemoryBytes);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = morvel::fuzz::FormatInputPath(data, size, "photo.tif");
    {
        const morvel::FileHandle file = morvel::OpenForReading(path);
        const auto layout = morvel::ReadTiffLayout(file.get(), int64_t(size));
        if (layout && layout->chunkBytes < 0) {
            std::fprintf(stderr, "a strip of %lld bytes\n",
                         static_cast<long long>(layout->chunkBytes));
            std::abort();
        }
    }
    morvel::fuzz::ReadAndDraw(path, size);
    return 0;
}
