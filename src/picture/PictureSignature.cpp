#include "picture/PictureSignature.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace morvel {
namespace {

struct MagicNumber {
    PictureType type;
    int offset;
    std::string_view bytes;
};

using namespace std::string_view_literals;

// Every type but HEIF is known by fixed bytes at a fixed place (WebP: "RIFF", a length, "WEBP").
constexpr std::array kMagicNumbers{
    MagicNumber{PictureType::Png, 0, "\x89PNG\r\n\x1A\n"sv},
    MagicNumber{PictureType::Gif, 0, "GIF87a"sv},
    MagicNumber{PictureType::Gif, 0, "GIF89a"sv},
    MagicNumber{PictureType::Tiff, 0, "II\x2A\x00"sv},
    MagicNumber{PictureType::Tiff, 0, "MM\x00\x2A"sv},
    MagicNumber{PictureType::Tiff, 0, "II\x2B\x00"sv},
    MagicNumber{PictureType::Tiff, 0, "MM\x00\x2B"sv},
    MagicNumber{PictureType::WebP, 0, "RIFF"sv},
    MagicNumber{PictureType::WebP, 8, "WEBP"sv},
};

// Brands of still HEIF pictures (HEVC coded, or the general image brands) and of AVIF.
constexpr std::array kHeifBrands{"heic"sv, "heix"sv, "heim"sv, "heis"sv, "hevc"sv,
                                 "hevx"sv, "mif1"sv, "msf1"sv, "avif"sv, "avis"sv};

std::string_view View(const QByteArray& bytes, int offset, int length) {
    if (offset < 0 || length < 0 || offset + length > bytes.size()) {
        return {};
    }
    return {bytes.constData() + offset, size_t(length)};
}

bool MatchesMagicNumbers(PictureType type, const QByteArray& head) {
    bool any = false;
    bool all = true;
    bool webp = type == PictureType::WebP;
    for (const MagicNumber& magic : kMagicNumbers) {
        if (magic.type != type) {
            continue;
        }
        const bool matches = View(head, magic.offset, int(magic.bytes.size())) == magic.bytes;
        any = any || matches;
        all = all && matches;
    }
    // WebP needs both of its parts; the other types have alternatives, one of which must match.
    return webp ? all : any;
}

bool IsHeifBrand(std::string_view brand) {
    return std::find(kHeifBrands.begin(), kHeifBrands.end(), brand) != kHeifBrands.end();
}

// An "ftyp" box first: its size, "ftyp", the major brand, a minor version, then compatible brands
// up to the box's end (as far as the head reaches).
bool MatchesHeifBrands(const QByteArray& head) {
    if (View(head, 4, 4) != "ftyp"sv) {
        return false;
    }
    const auto byteAt = [&head](int i) { return uint32_t(uint8_t(head[i])); };
    const int64_t boxSize = int64_t(byteAt(0) << 24 | byteAt(1) << 16 | byteAt(2) << 8 | byteAt(3));
    const int end = int(std::min<int64_t>(boxSize, head.size()));
    if (IsHeifBrand(View(head, 8, 4))) {
        return true;
    }
    for (int at = 16; at + 4 <= end; at += 4) {
        if (IsHeifBrand(View(head, at, 4))) {
            return true;
        }
    }
    return false;
}

} // namespace

bool HasSignatureOf(PictureType type, const QByteArray& head) {
    switch (type) {
    case PictureType::Png:
    case PictureType::Gif:
    case PictureType::Tiff:
    case PictureType::WebP:
        return MatchesMagicNumbers(type, head);
    case PictureType::Heif:
        return MatchesHeifBrands(head);
    default:
        break;
    }
    return false;
}

bool DeviceHasSignatureOf(PictureType type, QIODevice& device) {
    if (!device.seek(0)) {
        return false;
    }
    const QByteArray head = device.read(kSignatureBytes);
    return device.seek(0) && HasSignatureOf(type, head);
}

} // namespace morvel
