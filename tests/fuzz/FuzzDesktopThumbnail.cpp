// libFuzzer target for the reader of the desktop's shared thumbnails: each input is taken as a
// thumbnail file. It must end in a picture of at most 1024 pixels a side with both keys, or in
// none: no crash, no hang, no unbounded allocation. A low decode memory limit keeps every run
// small.
#include "picture/DecodeMemory.h"
#include "picture/DesktopThumbnails.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    morvel::SetDecodeMemoryLimit(32LL * 1024 * 1024);
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto thumbnail = morvel::ReadThumbnailFile(bytes);
    if (thumbnail && (thumbnail->picture.width() > 1024 || thumbnail->picture.height() > 1024 ||
                      thumbnail->uri.isEmpty() || thumbnail->modified.isEmpty())) {
        std::abort();
    }
    return 0;
}
