/*
 * Limits the quality to 1..100 before handing the sheet to the JPEG writer.
 */
#include "index/SheetJpeg.h"

#include "picture/JpegCodec.h"

#include <algorithm>

namespace morvel {

void SaveSheetJpeg(const QImage& sheet, const std::string& path, int quality) {
    WriteJpeg(sheet, path, std::clamp(quality, 1, 100));
}

} // namespace morvel
