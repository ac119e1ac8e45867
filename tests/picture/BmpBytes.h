#pragma once

#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

namespace morvel::test {

// Hand-made Windows bitmaps, for the depths and encodings Qt's writer does not produce.
// Every builder returns the whole file and takes the picture as palette indexes or colours,
// row 0 at the top; the file stores the rows bottom-up unless topDown is set.

enum class BmpCompression : uint32_t { Rgb = 0, Rle8 = 1, Rle4 = 2, Bitfields = 3 };

struct BmpLayout {
    int width = 0;
    int height = 0;
    int bitCount = 24;
    BmpCompression compression = BmpCompression::Rgb;
    bool topDown = false;
    std::vector<QRgb> palette;   // for 1, 4 and 8 bits
    std::vector<uint32_t> masks; // red, green, blue masks for Bitfields
};

// The file for already encoded pixel data (rows in file order, padding included).
std::string BmpFile(const BmpLayout& layout, const std::string& pixelData);

// Palette indexes (width x height, row 0 at the top) packed at 1, 4 or 8 bits a pixel.
std::string PackedIndexRows(const BmpLayout& layout, const std::vector<int>& indexes);

// Colours as 16-bit 5-5-5 (Rgb) or 5-6-5 (Bitfields with those masks), 24-bit or 32-bit pixels.
std::string ColourRows(const BmpLayout& layout, const QImage& picture);

// How RleRows encodes a row: runs of one or two pixels, or one literal (absolute) run per row
// (rows of at least 3 pixels).
enum class RleMode { ShortRuns, Literal };

// Palette indexes run-length encoded as RLE8 or RLE4, end of line after each row, end of bitmap
// at the end.
std::string RleRows(const BmpLayout& layout, const std::vector<int>& indexes,
                    RleMode mode = RleMode::ShortRuns);

// The picture that palette indexes stand for.
QImage IndexedPicture(int width, int height, const std::vector<int>& indexes,
                      const std::vector<QRgb>& palette);

// Hostile bitmaps.

// A 2 x 2 32-bit bit-field bitmap whose red mask has every bit set: Qt reads its size but
// refuses to decode it.
std::string AllOnesMaskFile();

// The same with a version 4 header whose colour masks are sound and whose alpha mask has every
// bit set, which Qt refuses alike.
std::string AllOnesAlphaMaskFile();

// A sound 2 x 2 bit-field bitmap with a version 5 header whose reserved field is not zero, which
// Qt refuses at decode.
std::string ReservedFieldSetFile();

// A 154-byte 24-bit file claiming 2^31 - 1 x 2^31 - 1 pixels: its row size times its height does
// not fit in 64 bits.
std::string OverflowingSizeFile();

// A valid RLE8 bitmap of one colour in runs of 255 pixels: a few bytes a row whatever its width,
// so that a small file makes a large picture.
std::string LongRunRle8File(int width, int height);

} // namespace morvel::test
