// libFuzzer target for GIF screens: the block walk and the logical screen counted for Qt's
// canvas, then Qt's reader (see FuzzFormatPath.h).
#include "FuzzFormatPath.h"
#include "picture/GifBlocks.h"

#include <QFile>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    morvel::SetDecodeMemoryLimit(morvel::fuzz::kFormatDecodeMemoryBytes);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = morvel::fuzz::FormatInputPath(data, size, "photo.gif");
    {
        QFile file(QString::fromStdString(path));
        if (file.open(QIODevice::ReadOnly)) {
            (void)morvel::HoldsWholeFirstPicture(file);
            const QSize screen = morvel::GifScreenSize(file);
            // A screen's sides are 16-bit numbers.
            if (screen.isValid() && (screen.width() > 65535 || screen.height() > 65535)) {
                std::abort();
            }
        }
    }
    morvel::fuzz::ReadAndDraw(path, size);
    return 0;
}
