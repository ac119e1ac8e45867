#include "picture/PictureFile.h"

#include "files/PictureError.h"
#include "picture/BmpCodec.h"
#include "picture/HeifPicture.h"
#include "picture/JpegCodec.h"
#include "picture/QtPictureReader.h"

#include <array>
#include <string_view>

namespace morvel {
namespace {

struct ExtensionType {
    std::string_view extension;
    PictureType type;
    bool onlyWithAllFormats;
    const char* name; // the type as messages name it
};

constexpr std::array kExtensionTypes{
    ExtensionType{".jpg", PictureType::Jpeg, false, "JPEG"},
    ExtensionType{".jpeg", PictureType::Jpeg, false, "JPEG"},
    ExtensionType{".bmp", PictureType::Bmp, false, "BMP"},
    ExtensionType{".png", PictureType::Png, true, "PNG"},
    ExtensionType{".gif", PictureType::Gif, true, "GIF"},
    ExtensionType{".tif", PictureType::Tiff, true, "TIFF"},
    ExtensionType{".tiff", PictureType::Tiff, true, "TIFF"},
    ExtensionType{".webp", PictureType::WebP, true, "WebP"},
    ExtensionType{".heic", PictureType::Heif, true, "HEIF"},
    ExtensionType{".heif", PictureType::Heif, true, "HEIF"},
    ExtensionType{".avif", PictureType::Heif, true, "HEIF"},
};

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

} // namespace

std::string LowerExtension(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < nameStart) {
        return {};
    }
    std::string extension = path.substr(dot);
    for (char& c : extension) {
        c = LowerAscii(c);
    }
    return extension;
}

const char* PictureTypeName(PictureType type) {
    for (const ExtensionType& entry : kExtensionTypes) {
        if (entry.type == type) {
            return entry.name;
        }
    }
    return "";
}

PictureType PictureTypeOf(const std::string& path, const PhotoOptions& options) {
    const std::string extension = LowerExtension(path);
    for (const ExtensionType& entry : kExtensionTypes) {
        if (entry.extension == extension) {
            return !entry.onlyWithAllFormats || options.allFormats ? entry.type : PictureType::None;
        }
    }
    return PictureType::None;
}

std::optional<QSize> ReadPictureSize(const std::string& path, const PhotoOptions& options) {
    const PictureType type = PictureTypeOf(path, options);
    switch (type) {
    case PictureType::Jpeg:
        return ReadJpegSize(path, options);
    case PictureType::Bmp:
        return ReadBmpSize(path);
    case PictureType::Png:
    case PictureType::Gif:
    case PictureType::Tiff:
    case PictureType::WebP:
        return ReadQtPictureSize(path, type, options);
    case PictureType::Heif:
        return ReadHeifSize(path);
    default:
        break;
    }
    return std::nullopt;
}

QImage LoadPicture(const std::string& path) {
    switch (PictureTypeOf(path)) {
    case PictureType::Jpeg:
        return DecodeJpeg(path);
    case PictureType::Bmp:
        return DecodeBmp(path);
    default:
        break;
    }
    return {};
}

QImage LoadPhoto(const std::string& path, const PhotoOptions& options) {
    if (options == PhotoOptions{}) {
        return LoadPicture(path);
    }
    if (PictureTypeOf(path, options) == PictureType::None) {
        return {};
    }
    // Sampling at the natural size keeps every pixel as it is.
    PhotoOptions natural = options;
    natural.smoothShrink = false;
    const std::optional<QSize> size = ReadPictureSize(path, options);
    if (!size) {
        (void)LoadPictureSampled(path, 1, 1, natural); // throws with the decoder's reason
        throw PictureError("Cannot read picture file \"" + path + "\".");
    }
    return LoadPictureSampled(path, size->width(), size->height(), natural);
}

QImage LoadPictureSampled(const std::string& path, int width, int height,
                          const PhotoOptions& options) {
    const PictureType type = PictureTypeOf(path, options);
    switch (type) {
    case PictureType::Jpeg:
        return DecodeJpegSampled(path, width, height, options);
    case PictureType::Bmp:
        return DecodeBmpSampled(path, width, height, options);
    case PictureType::Png:
    case PictureType::Gif:
    case PictureType::Tiff:
    case PictureType::WebP:
        return DecodeQtPictureSampled(path, type, width, height, options);
    case PictureType::Heif:
        return DecodeHeifSampled(path, width, height, options);
    default:
        break;
    }
    return {};
}

} // namespace morvel
