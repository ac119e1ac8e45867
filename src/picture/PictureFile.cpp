#include "picture/PictureFile.h"

#include "picture/BmpCodec.h"
#include "picture/JpegCodec.h"

#include <array>
#include <string_view>

namespace morvel {
namespace {

struct ExtensionType {
    std::string_view extension;
    PictureType type;
};

constexpr std::array kExtensionTypes{
    ExtensionType{".jpg", PictureType::Jpeg},
    ExtensionType{".jpeg", PictureType::Jpeg},
    ExtensionType{".bmp", PictureType::Bmp},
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

PictureType PictureTypeOf(const std::string& path) {
    const std::string extension = LowerExtension(path);
    for (const ExtensionType& entry : kExtensionTypes) {
        if (entry.extension == extension) {
            return entry.type;
        }
    }
    return PictureType::None;
}

std::optional<QSize> ReadPictureSize(const std::string& path) {
    switch (PictureTypeOf(path)) {
    case PictureType::Jpeg:
        return ReadJpegSize(path);
    case PictureType::Bmp:
        return ReadBmpSize(path);
    case PictureType::None:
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
    case PictureType::None:
        break;
    }
    return {};
}

QImage LoadPictureSampled(const std::string& path, int width, int height) {
    switch (PictureTypeOf(path)) {
    case PictureType::Jpeg:
        return DecodeJpegSampled(path, width, height);
    case PictureType::Bmp:
        return DecodeBmpSampled(path, width, height);
    case PictureType::None:
        break;
    }
    return {};
}

} // namespace morvel
