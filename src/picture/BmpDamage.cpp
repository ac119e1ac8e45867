#include "picture/BmpDamage.h"

#include <QByteArray>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace morvel {
namespace {

constexpr uint32_t kFileHeaderSize = 14;

// The sizes of the info header variants, which tell them apart.
enum InfoHeaderSize : uint32_t {
    CoreHeaderSize = 12,
    WindowsHeaderSize = 40,
    Os2HeaderSize = 64,
    V4HeaderSize = 108,
    V5HeaderSize = 124,
};

// The compression codes Qt reads.
enum Compression : uint32_t { RgbPixels = 0, Rle8 = 1, Rle4 = 2, Bitfields = 3 };

constexpr int64_t kMostPaletteColours = 256;

const char* const kCutShort = "The file ends before its last pixel row.";
const char* const kRunsLeaveGaps = "Its run-length data leaves pixels without a colour.";
const char* const kMaskAllOnes = "A colour mask has every bit set.";
const char* const kBadPalette = "Its palette has more than 256 colours.";
const char* const kBadV5Header = "Its version 5 header has a reserved field that is not zero.";

struct BmpHeader {
    int64_t pixelOffset = 0;
    uint32_t infoSize = 0;
    int64_t width = 0;
    int64_t height = 0; // absolute value
    int bitCount = 0;
    uint32_t compression = RgbPixels;
    uint32_t coloursUsed = 0;
    // Red, green, blue and, in version 4 headers and later, alpha, for bit-field bitmaps.
    std::array<uint32_t, 4> masks{};
    uint32_t v5Reserved = 0;
};

uint32_t Little(const QByteArray& bytes, int at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | uint8_t(bytes[at + i]);
    }
    return value;
}

// Qt reads the long layout for these sizes and the core layout (16-bit fields) for any other.
bool HasWindowsLayout(uint32_t infoSize) {
    return infoSize == WindowsHeaderSize || infoSize == Os2HeaderSize || infoSize == V4HeaderSize ||
           infoSize == V5HeaderSize;
}

// Where Qt reads the masks or the palette: after the first 40 bytes of the longer headers, as
// the masks of a version 4 header are where a 40-byte header's masks would follow it.
int64_t ColourTableStart(const BmpHeader& header) {
    return kFileHeaderSize + std::min<uint32_t>(header.infoSize, WindowsHeaderSize);
}

// The masks and the version 5 header's reserved field, as Qt reads them.
void ReadMasks(QIODevice& device, BmpHeader& header) {
    const int maskCount = header.infoSize >= V4HeaderSize ? 4 : 3;
    if (!device.seek(ColourTableStart(header))) {
        return;
    }
    const QByteArray masks = device.read(4 * maskCount);
    if (masks.size() == 4 * maskCount) {
        for (int i = 0; i < maskCount; ++i) {
            header.masks[size_t(i)] = Little(masks, 4 * i, 4);
        }
    }
    constexpr int kReservedAt = int(kFileHeaderSize + V5HeaderSize - 4);
    if (header.infoSize == V5HeaderSize && device.seek(kReservedAt)) {
        const QByteArray reserved = device.read(4);
        header.v5Reserved = reserved.size() == 4 ? Little(reserved, 0, 4) : 0;
    }
}

std::optional<BmpHeader> ReadHeader(QIODevice& device) {
    const QByteArray bytes = device.read(kFileHeaderSize + WindowsHeaderSize);
    if (bytes.size() < int(kFileHeaderSize + CoreHeaderSize) || !bytes.startsWith("BM")) {
        return std::nullopt;
    }
    BmpHeader header;
    header.pixelOffset = Little(bytes, 10, 4);
    header.infoSize = Little(bytes, 14, 4);
    if (!HasWindowsLayout(header.infoSize)) {
        header.width = int16_t(Little(bytes, 18, 2));
        header.height = std::abs(int16_t(Little(bytes, 20, 2)));
        header.bitCount = int(Little(bytes, 24, 2));
        return header;
    }
    if (bytes.size() < int(kFileHeaderSize + WindowsHeaderSize)) {
        return std::nullopt;
    }
    header.width = int32_t(Little(bytes, 18, 4));
    header.height = std::llabs(int64_t(int32_t(Little(bytes, 22, 4))));
    header.bitCount = int(Little(bytes, 28, 2));
    header.compression = Little(bytes, 30, 4);
    header.coloursUsed = Little(bytes, 46, 4);
    ReadMasks(device, header);
    return header;
}

int64_t PaletteColours(const BmpHeader& header) {
    if (header.bitCount > 8) {
        return 0;
    }
    return header.coloursUsed ? header.coloursUsed : int64_t(1) << header.bitCount;
}

// Where Qt starts reading pixels: after the masks or the palette, or at the file header's offset
// when that lies further on. For the longer headers this counts the whole header, which lies
// past where Qt reads the masks or the palette: a later start is the safer guess for the check
// that the pixels are all there.
int64_t PixelStart(const BmpHeader& header) {
    const bool masksFollow = header.infoSize < V4HeaderSize && header.compression == Bitfields;
    const int64_t headersEnd = kFileHeaderSize + header.infoSize + (masksFollow ? 12 : 0) +
                               PaletteColours(header) * (header.infoSize == CoreHeaderSize ? 3 : 4);
    return std::max(header.pixelOffset, headersEnd);
}

// The pixels a row of Qt's 8-bit picture holds: the width rounded up to 4 bytes. Some encoders
// (ImageMagick) run-length encode whole padded rows, so an encoded run may go on past the width
// into this padding, which Qt writes into the row's unused bytes and never shows.
int64_t PaddedRowPixels(const BmpHeader& header) {
    return (header.width + 3) / 4 * 4;
}

// Whether a run of pixels starting at x stays where Qt's reader keeps it apart from other rows.
// Absolute runs must end within the width: Qt cuts the first row's runs at the width, and a cut
// absolute run would leave its remaining bytes to be read as codes.
bool RunFitsRow(const BmpHeader& header, int64_t x, int pixels, bool encoded) {
    return x + pixels <= (encoded ? PaddedRowPixels(header) : header.width);
}

// Walks the runs the way Qt's reader does and checks that they set every pixel exactly once
// per row: whole rows, no jumps, no run past the end of its row (apart from encoded padding),
// no early end.
bool RunsCoverEveryPixel(QIODevice& device, const BmpHeader& header) {
    const bool fourBit = header.compression == Rle4;
    int64_t x = 0;
    int64_t y = 0;
    char pair[2];
    while (y < header.height) {
        if (device.read(pair, 2) != 2) {
            return false;
        }
        const int count = uint8_t(pair[0]);
        const int code = uint8_t(pair[1]);
        if (count > 0 || code >= 3) { // an encoded run, or `code` pixels in absolute mode
            const int pixels = count > 0 ? count : code;
            if (!RunFitsRow(header, x, pixels, count > 0)) {
                return false;
            }
            x += pixels;
            if (count == 0) {
                const int bytes = fourBit ? (pixels + 1) / 2 : pixels;
                if (device.skip(bytes + bytes % 2) != bytes + bytes % 2) {
                    return false;
                }
            }
        } else if (code == 0) { // end of line
            if (x < header.width) {
                return false;
            }
            x = 0;
            ++y;
        } else if (code == 1) { // end of bitmap
            return x >= header.width && y == header.height - 1;
        } else { // a jump over pixels
            return false;
        }
    }
    return true;
}

// Qt's reader shifts each mask down to its lowest set bit and adds one to find the colour's
// range; a mask of all ones wraps to 0 there and the file is refused at decode, although its
// size reads. Such a file is named damaged, so that intake and decode agree.
bool HasAllOnesMask(const BmpHeader& header) {
    if (header.compression != Bitfields) {
        return false;
    }
    return std::find(header.masks.begin(), header.masks.end(), 0xFFFFFFFFu) != header.masks.end();
}

// Header fields that Qt's reader accepts when it reads the size and refuses when it decodes.
const char* HeaderDamage(const BmpHeader& header) {
    if (header.v5Reserved != 0) {
        return kBadV5Header;
    }
    if (PaletteColours(header) > kMostPaletteColours) {
        return kBadPalette;
    }
    if (HasAllOnesMask(header)) {
        return kMaskAllOnes;
    }
    return nullptr;
}

} // namespace

std::string FindBmpDamage(QIODevice& device) {
    const std::optional<BmpHeader> header = ReadHeader(device);
    if (!header || header->width <= 0 || header->height <= 0) {
        return {}; // Qt refuses it
    }
    if (const char* damage = HeaderDamage(*header)) {
        return damage;
    }
    const int64_t start = PixelStart(*header);
    if (header->compression == Rle8 || header->compression == Rle4) {
        if (!device.seek(start) || !RunsCoverEveryPixel(device, *header)) {
            return kRunsLeaveGaps;
        }
        return {};
    }
    // Width up to 2^31 - 1 times at most 65535 bits fits in 64 bits; the product with the height
    // may not, so the height is compared with the rows the file can hold instead.
    const int64_t rowBytes = (header->width * header->bitCount + 31) / 32 * 4;
    const int64_t pixelBytes = std::max<int64_t>(0, device.size() - start);
    if (rowBytes > 0 && header->height > pixelBytes / rowBytes) {
        return kCutShort;
    }
    return {};
}

} // namespace morvel
