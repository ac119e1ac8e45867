/*
 * Builds Windows bitmap files byte by byte for the picture tests. The row encoders turn palette
 * indexes or colours into pixel data already in file order, and BmpFile puts the headers, masks
 * and palette in front of it. The same BmpLayout has to go to both steps, since depth, compression
 * and row order decide the encoding as well as the header fields. The damaged files start from a
 * well-formed one and have single fields overwritten or bytes inserted afterwards.
 */
#include "picture/BmpBytes.h"
#include "support/LittleEndian.h"

#include <algorithm>
#include <stdexcept>

namespace morvel::test {
namespace {

// Rounds a row up to whole 32-bit units. Five 24-bit pixels are 120 bits: (120 + 31) / 32 = 4
// units, so 16 bytes, one of them padding.
int RowBytes(int width, int bitCount) {
    return ((width * bitCount + 31) / 32) * 4;
}

// Rows in the order the file stores them.
int FileRow(const BmpLayout& layout, int y) {
    return layout.topDown ? y : layout.height - 1 - y;
}

// The bit-field branch packs 5-6-5 without looking at layout.masks, so the caller must supply
// masks that match. Pure red becomes 31 << 11 = 0xF800 there, and 31 << 10 = 0x7C00 in the 5-5-5
// branch, which leaves the top bit clear.
uint32_t Pack16(const BmpLayout& layout, QRgb colour) {
    if (layout.compression == BmpCompression::Bitfields) {
        return uint32_t((qRed(colour) >> 3) << 11 | (qGreen(colour) >> 2) << 5 |
                        qBlue(colour) >> 3);
    }
    return uint32_t((qRed(colour) >> 3) << 10 | (qGreen(colour) >> 3) << 5 | qBlue(colour) >> 3);
}

void PutPixel(std::string& row, const BmpLayout& layout, QRgb colour) {
    switch (layout.bitCount) {
    case 16:
        Put16(row, Pack16(layout, colour));
        break;
    case 24:
        row += {char(qBlue(colour)), char(qGreen(colour)), char(qRed(colour))};
        break;
    case 32:
        row += {char(qBlue(colour)), char(qGreen(colour)), char(qRed(colour)), char(0)};
        break;
    default:
        throw std::invalid_argument("ColourRows takes 16, 24 or 32 bits");
    }
}

} // namespace

std::string BmpFile(const BmpLayout& layout, const std::string& pixelData) {
    const bool withMasks = layout.compression == BmpCompression::Bitfields;
    // The pixel data starts right after the headers, so this sum is also the offset written below.
    // An 8-bit file with two palette colours gives 14 + 40 + 8 = 62.
    const uint32_t headersSize =
        14 + 40 + (withMasks ? 12 : 0) + uint32_t(layout.palette.size()) * 4;
    std::string file = "BM";
    Put32(file, headersSize + uint32_t(pixelData.size()));
    Put32(file, 0);
    Put32(file, headersSize);
    Put32(file, 40);
    Put32(file, uint32_t(layout.width));
    // A negative height marks rows stored from the top. The conversion keeps the two's complement
    // bits, so -3 is written as 0xFFFFFFFD.
    Put32(file, uint32_t(layout.topDown ? -layout.height : layout.height));
    Put16(file, 1);
    Put16(file, uint32_t(layout.bitCount));
    Put32(file, uint32_t(layout.compression));
    Put32(file, uint32_t(pixelData.size()));
    Put32(file, 2835);
    Put32(file, 2835);
    Put32(file, uint32_t(layout.palette.size()));
    Put32(file, 0);
    if (withMasks) {
        // The size above reserved 12 bytes, so masks must hold exactly three values or the pixel
        // offset no longer matches.
        for (uint32_t mask : layout.masks) {
            Put32(file, mask);
        }
    }
    for (QRgb colour : layout.palette) {
        // Drops the alpha byte of the QRgb, because the fourth byte of a palette entry is reserved
        // and stays zero.
        Put32(file, colour & 0xFFFFFFu);
    }
    return file + pixelData;
}

std::string PackedIndexRows(const BmpLayout& layout, const std::vector<int>& indexes) {
    const int rowBytes = RowBytes(layout.width, layout.bitCount);
    std::string data(size_t(rowBytes) * size_t(layout.height), '\0');
    const int perByte = 8 / layout.bitCount;
    for (int y = 0; y < layout.height; ++y) {
        char* row = data.data() + size_t(FileRow(layout, y)) * size_t(rowBytes);
        for (int x = 0; x < layout.width; ++x) {
            // The leftmost pixel takes the highest bits. At 4 bits, x = 0 shifts by 4 and x = 1 by
            // 0; at 1 bit, x = 0 shifts by 7. The value is ORed into a zeroed byte, so an index
            // too large for the depth would spill into its neighbour.
            const int shift = (perByte - 1 - x % perByte) * layout.bitCount;
            row[x / perByte] = char(row[x / perByte] |
                                    indexes[size_t(y) * size_t(layout.width) + size_t(x)] << shift);
        }
    }
    return data;
}

std::string ColourRows(const BmpLayout& layout, const QImage& picture) {
    const int rowBytes = RowBytes(layout.width, layout.bitCount);
    std::vector<std::string> rows(size_t(layout.height));
    for (int y = 0; y < layout.height; ++y) {
        std::string& row = rows[size_t(FileRow(layout, y))];
        for (int x = 0; x < layout.width; ++x) {
            PutPixel(row, layout, picture.pixel(x, y));
        }
        // Pads with zeros up to the 32-bit boundary: five 24-bit pixels fill 15 bytes and the row
        // becomes 16.
        row.resize(size_t(rowBytes), '\0');
    }
    std::string data;
    for (const std::string& row : rows) {
        data += row;
    }
    return data;
}

namespace {

std::string ShortRuns(bool rle4, const int* indexes, int width) {
    std::string row;
    for (int x = 0; x < width; x += 2) {
        const bool pair = x + 1 < width;
        const int first = indexes[x];
        // A last pixel without a partner is repeated in the second nibble; its run length of 1
        // means that only the first nibble is drawn.
        const int second = pair ? indexes[x + 1] : first;
        if (rle4) {
            // One run of up to two pixels alternating between the two nibbles.
            row += {char(pair ? 2 : 1), char(first << 4 | second)};
        } else {
            row += {char(1), char(first)};
            if (pair) {
                row += {char(1), char(second)};
            }
        }
    }
    return row;
}

// The second byte counts pixels, not bytes, and must lie between 3 and 255: after a zero byte the
// values 0, 1 and 2 are the end of line, end of bitmap and jump codes. Five RLE4 pixels take 3
// bytes and one byte of padding.
std::string LiteralRun(bool rle4, const int* indexes, int width) {
    std::string row{char(0), char(width)};
    std::string pixels;
    for (int x = 0; x < width; ++x) {
        if (!rle4) {
            pixels.push_back(char(indexes[x]));
        } else if (x % 2 == 0) {
            pixels.push_back(char(indexes[x] << 4));
        } else {
            pixels.back() = char(pixels.back() | indexes[x]);
        }
    }
    if (pixels.size() % 2 == 1) {
        pixels.push_back('\0'); // runs end on a 16-bit boundary
    }
    return row + pixels;
}

} // namespace

std::string RleRows(const BmpLayout& layout, const std::vector<int>& indexes, RleMode mode) {
    const bool rle4 = layout.compression == BmpCompression::Rle4;
    std::vector<std::string> rows(size_t(layout.height));
    for (int y = 0; y < layout.height; ++y) {
        const int* row = indexes.data() + size_t(y) * size_t(layout.width);
        // Rows narrower than 3 pixels fall back to short runs, since a literal run of that length
        // would read as an escape code.
        rows[size_t(FileRow(layout, y))] = mode == RleMode::Literal && layout.width >= 3
                                               ? LiteralRun(rle4, row, layout.width)
                                               : ShortRuns(rle4, row, layout.width);
        rows[size_t(FileRow(layout, y))] += {char(0), char(0)}; // end of line
    }
    std::string data;
    for (const std::string& row : rows) {
        data += row;
    }
    return data + std::string{char(0), char(1)}; // end of bitmap
}

QImage IndexedPicture(int width, int height, const std::vector<int>& indexes,
                      const std::vector<QRgb>& palette) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.setPixel(x, y, palette[size_t(indexes[size_t(y) * size_t(width) + size_t(x)])]);
        }
    }
    return picture;
}

std::string AllOnesMaskFile() {
    BmpLayout layout{2, 2, 32, BmpCompression::Bitfields, false, {}, {0xFFFFFFFF, 0xFF00, 0xFF}};
    return BmpFile(layout, std::string(16, '\x40'));
}

// A 2 x 2 32-bit bit-field bitmap with sound colour masks and a version 4 or 5 header (108 or
// 124 bytes) holding the given alpha mask and, for version 5, reserved field.
std::string LongHeaderFile(uint32_t infoSize, uint32_t alphaMask, uint32_t reserved) {
    BmpLayout layout{2, 2, 32, BmpCompression::Bitfields, false, {}, {0xFF0000, 0xFF00, 0xFF}};
    std::string bmp = BmpFile(layout, std::string(16, '\x40'));
    constexpr size_t kMasksEnd = 14 + 40 + 12;
    std::string rest; // alpha mask, colour space type, end points, gammas, then version 5 fields
    Put32(rest, alphaMask);
    // Fills up so that the reserved value lands in the header's last four bytes. For 124 bytes
    // that is 4 + 64 + 4 = 72, which together with the 40 + 12 already present makes 124.
    rest += std::string(infoSize - 40 - 12 - 8, '\0');
    Put32(rest, reserved);
    bmp.insert(kMasksEnd, rest);
    const auto put = [&bmp](size_t at, uint32_t value) {
        std::string field;
        Put32(field, value);
        bmp.replace(at, 4, field);
    };
    // BmpFile filled these fields in for a 40-byte header, so file size, pixel offset and header
    // size are set again. This comes after the insertion because it needs the final length; the
    // fields lie before the inserted bytes and have not moved.
    put(2, uint32_t(bmp.size()));
    put(10, 14 + infoSize);
    put(14, infoSize);
    return bmp;
}

std::string AllOnesAlphaMaskFile() {
    return LongHeaderFile(108, 0xFFFFFFFF, 0);
}

std::string ReservedFieldSetFile() {
    return LongHeaderFile(124, 0, 1);
}

std::string OverflowingSizeFile() {
    std::string bmp =
        BmpFile(BmpLayout{1, 1, 24, BmpCompression::Rgb, false, {}, {}}, std::string(4, '\x40'));
    bmp.resize(154, '\0');
    // Width and height sit at 18 and 22. A row of 2^31 - 1 pixels takes about 6.4e9 bytes, and
    // that times the height is about 1.38e19, above the signed 64-bit maximum of about 9.22e18.
    for (size_t at : {18, 22}) {
        bmp.replace(at, 4, std::string("\xFF\xFF\xFF\x7F", 4));
    }
    return bmp;
}

std::string LongRunRle8File(int width, int height) {
    std::string row;
    // A run length is one byte, so the width is split: 600 pixels become runs of 255, 255 and 90.
    for (int left = width; left > 0; left -= 255) {
        row += {char(std::min(left, 255)), char(1)};
    }
    row += std::string("\0\0", 2); // end of line
    std::string runs;
    for (int y = 0; y < height; ++y) {
        runs += row;
    }
    runs += std::string("\0\1", 2); // end of bitmap
    const BmpLayout layout{width, height, 8, BmpCompression::Rle8, false, {0xFF000000, 0xFF3366CC},
                           {}};
    return BmpFile(layout, runs);
}

} // namespace morvel::test
