// libFuzzer target for the metadata reader: each input is read as the bytes of a photo's
// metadata (exiv2 on them, under the decode memory limit), and written to a file that the reader
// opens as a photo (its JPEG segments or its head). Every input must end in a record, empty or
// not, whose texts are UTF-8 and whose fields keep to their ranges: no crash, no hang, no
// exception out of the reader, no unbounded allocation.
#include "FuzzInputFile.h"
#include "photolist/MetadataReader.h"
#include "photolist/MetadataText.h"
#include "picture/DecodeMemory.h"

#include <QTemporaryDir>
#include <QUtf8StringView>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int64_t kFuzzDecodeMemoryBytes = 64LL * 1024 * 1024;

const QTemporaryDir& Folder() {
    static const QTemporaryDir folder;
    return folder;
}

void Check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "the metadata record breaks its rule: %s\n", what);
        std::abort();
    }
}

void CheckRecord(const morvel::PhotoMetadata& metadata) {
    for (const std::string* text : {&metadata.camera, &metadata.lens, &metadata.title}) {
        Check(QUtf8StringView(*text).isValidUtf8(), "texts are UTF-8");
    }
    Check(metadata.rating >= -1 && metadata.rating <= 5, "a rating is -1..5");
    Check(metadata.iso >= 0, "an ISO is not negative");
    if (metadata.captured) {
        Check(metadata.captured->month >= 1 && metadata.captured->month <= 12, "months 1..12");
        (void)morvel::CaptureTimeText(*metadata.captured);
        (void)morvel::CaptureOrderKey(metadata);
    }
    (void)morvel::ExposureText(metadata);
    (void)morvel::RatingText(metadata.rating);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    morvel::SetDecodeMemoryLimit(kFuzzDecodeMemoryBytes);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckRecord(morvel::ParseMetadata(data, size));
    const std::string path = Folder().filePath(QStringLiteral("photo.jpg")).toStdString();
    morvel::fuzz::WriteInputFile(path, data, size);
    CheckRecord(morvel::ReadPhotoMetadata(path));
    return 0;
}
