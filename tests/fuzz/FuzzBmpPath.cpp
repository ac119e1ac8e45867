// libFuzzer target for the bitmap path from intake to drawing: each input is written to a file,
// its size read as intake reads it, and then it is decoded sampled as a cell draws it. Intake
// accepts exactly what decoding can draw: a size means the decode gives the asked picture, no
// size means the decode refuses the file. A low decode memory limit keeps every run small.
#include "FuzzInputFile.h"
#include "files/PictureError.h"
#include "picture/BmpCodec.h"
#include "picture/DecodeMemory.h"

#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int64_t kFuzzDecodeMemoryBytes = 32LL * 1024 * 1024;

const std::string& PhotoPath() {
    static const QTemporaryDir folder;
    static const std::string path = folder.filePath("photo.bmp").toStdString();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    morvel::SetDecodeMemoryLimit(kFuzzDecodeMemoryBytes);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = PhotoPath();
    morvel::fuzz::WriteInputFile(path, data, size);
    const std::optional<QSize> pictureSize = morvel::ReadBmpSize(path);
    const int width = 1 + int(size % 53);
    const int height = 1 + int((size / 53) % 41);
    bool decoded = false;
    std::string refusal;
    try {
        decoded = morvel::DecodeBmpSampled(path, width, height).size() == QSize(width, height);
    } catch (const morvel::PictureError& error) {
        refusal = error.what();
    }
    if (decoded != pictureSize.has_value()) {
        std::fprintf(stderr, "intake %s, decoding %s\n", pictureSize ? "took it in" : "skipped it",
                     decoded ? "drew it" : refusal.c_str());
        std::abort(); // intake and decoding disagree about this file
    }
    return 0;
}
