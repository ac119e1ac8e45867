#pragma once

#include <QIODevice>
#include <QSize>

namespace morvel {

// Qt's GIF reader draws a file cut short in the middle of its first picture without a word, the
// missing pixels left in the background colour. Walks the blocks of a GIF from the device's start
// (header, colour tables, extensions and the first picture's data sub-blocks, without decoding
// them) and tells whether the file holds the whole of its first picture's data.
bool HoldsWholeFirstPicture(QIODevice& device);

// The logical screen's size from the header: Qt's reader draws the first picture into a canvas of
// that size, however small the picture. An empty size when the header cannot be read.
QSize GifScreenSize(QIODevice& device);

} // namespace morvel
