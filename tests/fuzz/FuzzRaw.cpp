// libFuzzer target for the camera RAW reader (LibRaw): each input is written to a ".dng" file, its
// size read as intake reads it with RAW files taken in, and, when it has one, drawn as a cell
// (from the embedded preview or the half-size develop, by the cell's size) both from the file and
// from memory. Every input must end in a size or none, and in a picture of the asked size or a
// PictureError: no crash, no hang, no unbounded allocation. A low decode memory limit, which also
// caps LibRaw's raw data, keeps every run small.
#include "FuzzInputFile.h"
#include "files/PictureError.h"
#include "picture/DecodeMemory.h"
#include "picture/PictureFile.h"
#include "picture/RawPicture.h"

#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int64_t kFuzzDecodeMemoryBytes = 32LL * 1024 * 1024;

const QTemporaryDir& Folder() {
    static const QTemporaryDir folder;
    return folder;
}

void ExpectSize(const QImage& picture, int width, int height) {
    if (picture.size() != QSize(width, height)) {
        std::fprintf(stderr, "the picture drawn is not %d x %d\n", width, height);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    morvel::SetDecodeMemoryLimit(kFuzzDecodeMemoryBytes);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    morvel::PhotoOptions options;
    options.rawFiles = true;
    options.autoOrient = (size & 1) != 0;
    options.smoothShrink = (size & 2) != 0;
    // Small cells are drawn from a preview, larger ones often from the develop.
    const int width = 1 + int(size % 97);
    const int height = 1 + int((size / 97) % 83);
    const std::string path = Folder().filePath("photo.dng").toStdString();
    morvel::fuzz::WriteInputFile(path, data, size);
    if (morvel::ReadPictureSize(path, options)) {
        try {
            ExpectSize(morvel::LoadPictureSampled(path, width, height, options), width, height);
        } catch (const morvel::PictureError&) {
        }
    }
    try {
        (void)morvel::ReadRawHeaderFromMemory(data, size, options);
        ExpectSize(morvel::DecodeRawSampledFromMemory(data, size, width, height, options), width,
                   height);
    } catch (const morvel::PictureError&) {
    }
    return 0;
}
