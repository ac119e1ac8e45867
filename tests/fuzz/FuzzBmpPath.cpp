// libFuzzer target for the bitmap path from intake to drawing: each input is written to a file,
// its size read as intake reads it, and then it is decoded sampled as a cell draws it. Intake
// accepts exactly what decoding can draw: a size means the decode gives the asked picture, no
// size means the decode refuses the file. A low decode memory limit keeps every run small.
#include "picture/BmpCodec.h"
#include "picture/DecodeMemory.h"
#include "picture/PictureError.h"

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

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool limited = [] {
        morvel::SetDecodeMemoryLimit(kFuzzDecodeMemoryBytes);
        return true;
    }();
    (void)limited;
    const std::string& path = PhotoPath();
    WriteFile(path, data, size);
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
