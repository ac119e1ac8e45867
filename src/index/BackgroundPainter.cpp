/*
 * Paints the background picture onto the sheet. DrawBackgroundPicture leaves the geometry to
 * PlaceBackground and only carries out the kind of placement it returns.
 */
#include "index/BackgroundPainter.h"

#include "index/CellLayout.h"
#include "picture/Raster.h"

#include <algorithm>
#include <cstring>

namespace morvel {

void TilePicture(QImage& sheet, const QImage& picture) {
    // Rows are copied as raw 32-bit pixels, so the picture is converted first; the sheet must have
    // 32-bit pixels too.
    const QImage source = picture.format() == QImage::Format_RGB32
                              ? picture
                              : picture.convertToFormat(QImage::Format_RGB32);
    const int sheetWidth = sheet.width();
    const int pictureWidth = source.width();
    const int pictureHeight = source.height();
    const size_t pixel = sizeof(QRgb);
    // The first band of rows: each picture row repeated across; every later row repeats the row
    // one picture height above it.
    for (int y = 0; y < sheet.height(); ++y) {
        uchar* row = sheet.scanLine(y);
        // With a picture 100 rows high, row 250 copies row 150, itself a copy of row 50.
        if (y >= pictureHeight) {
            std::memcpy(row, sheet.constScanLine(y - pictureHeight), pixel * sheetWidth);
            continue;
        }
        const uchar* sourceRow = source.constScanLine(y);
        // A width of 0 would never advance x; PlaceBackground returns before choosing Tiled for an
        // empty picture.
        for (int x = 0; x < sheetWidth; x += pictureWidth) {
            // Cuts the last copy at the edge: a sheet 250 wide takes 100, 100 and 50 pixels.
            const int count = std::min(pictureWidth, sheetWidth - x);
            std::memcpy(row + pixel * x, sourceRow, pixel * count);
        }
    }
}

void DrawBackgroundPicture(QImage& sheet, const QImage& picture, BackgroundLayout layout) {
    using Kind = BackgroundPlacement::Kind;
    const BackgroundPlacement placement =
        PlaceBackground(layout, picture.width(), picture.height(), sheet.width(), sheet.height());
    switch (placement.kind) {
    case Kind::Tiled:
        TilePicture(sheet, picture);
        break;
    case Kind::Natural:
        DrawPicture(sheet, picture, placement.x, placement.y);
        break;
    case Kind::Stretched:
        StretchDraw(sheet, placement.target, picture);
        break;
    case Kind::None:
        break;
    }
}

} // namespace morvel
