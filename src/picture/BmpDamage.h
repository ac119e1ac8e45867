#pragma once

#include <QIODevice>
#include <string>

namespace morvel {

// Qt's BMP reader leaves pixels it has no data for as they happened to be in memory: the rows
// after the end of a file cut short, and in RLE bitmaps every pixel that the runs skip (delta
// jumps, an early end of line or of bitmap) or that comes after the data ends. Such a bitmap is
// damaged for this program. Reads the headers (and the runs of an RLE bitmap) from the device's
// start and returns why the bitmap is damaged, or an empty text when Qt's reader will fill every
// pixel from the file or will refuse the file itself.
std::string FindBmpDamage(QIODevice& device);

} // namespace morvel
