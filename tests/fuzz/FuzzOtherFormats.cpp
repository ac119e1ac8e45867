// libFuzzer target for the readers of PNG, GIF, TIFF, WebP and HEIF/AVIF: each input is written
// to a file named for the format its first bytes claim (and for one more chosen by its length, so
// that mislabelled files are read too), its size read as intake reads it with every format taken
// in, and, when it has one, decoded sampled as a cell draws it. Every input must end in a size or
// none, and in a picture of the asked size or a PictureError: no crash, no hang, no unbounded
// allocation. A low decode memory limit keeps every run small.
#include "FuzzInputFile.h"
#include "files/PictureError.h"
#include "picture/DecodeMemory.h"
#include "picture/PictureFile.h"
#include "picture/PictureSignature.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int64_t kFuzzDecodeMemoryBytes = 32LL * 1024 * 1024;

struct FuzzedType {
    morvel::PictureType type;
    const char* fileName;
};

constexpr std::array kTypes{
    FuzzedType{morvel::PictureType::Png, "photo.png"},
    FuzzedType{morvel::PictureType::Gif, "photo.gif"},
    FuzzedType{morvel::PictureType::Tiff, "photo.tif"},
    FuzzedType{morvel::PictureType::WebP, "photo.webp"},
    FuzzedType{morvel::PictureType::Heif, "photo.heic"},
};

const QTemporaryDir& Folder() {
    static const QTemporaryDir folder;
    return folder;
}

void ReadAndDraw(const std::string& path, size_t size) {
    morvel::PhotoOptions options;
    options.allFormats = true;
    options.autoOrient = (size & 1) != 0;
    options.smoothShrink = (size & 2) != 0;
    options.convertToSrgb = (size & 4) != 0;
    if (!morvel::ReadPictureSize(path, options)) {
        return;
    }
    const int width = 1 + int(size % 53);
    const int height = 1 + int((size / 53) % 41);
    try {
        if (morvel::LoadPictureSampled(path, width, height, options).size() !=
            QSize(width, height)) {
            std::fprintf(stderr, "the picture drawn is not %d x %d\n", width, height);
            std::abort();
        }
    } catch (const morvel::PictureError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    morvel::SetDecodeMemoryLimit(kFuzzDecodeMemoryBytes);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray head(reinterpret_cast<const char*>(data),
                          qsizetype(std::min<size_t>(size, morvel::kSignatureBytes)));
    for (size_t i = 0; i < kTypes.size(); ++i) {
        if (morvel::HasSignatureOf(kTypes[i].type, head) || i == size % kTypes.size()) {
            const std::string path = Folder().filePath(kTypes[i].fileName).toStdString();
            morvel::fuzz::WriteInputFile(path, data, size);
            ReadAndDraw(path, size);
        }
    }
    return 0;
}
