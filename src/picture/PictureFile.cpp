#include "picture/PictureFile.h"

#include "files/PictureError.h"
#include "picture/BmpCodec.h"
#include "picture/HeifPicture.h"
#include "picture/JpegCodec.h"
#include "picture/QtPictureReader.h"
#include "picture/RawPicture.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace morvel {
namespace {

struct ExtensionType {
    std::string_view extension;
    PictureType type;
    bool onlyWithAllFormats;
    const char* name; // the type as messages name it
};

// PictureTypeName takes the first entry of a type, so entries that share a type should share a
// name: ".heic", ".heif" and ".avif" are all named "HEIF". Extensions are written in lower case
// with their dot, as LowerExtension returns them.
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

// Works on ASCII alone, so the result does not depend on the locale and the bytes of UTF-8 names
// stay as they are.
char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// The header of the picture type's reader; throws as a decode would. nullopt for no type.
std::optional<PictureHeader> ReadHeaderOfType(const std::string& path, PictureType type,
                                              const PhotoOptions& options) {
    switch (type) {
    case PictureType::Jpeg:
        return ReadJpegHeader(path, options);
    case PictureType::Bmp:
        return ReadBmpHeader(path, options);
    case PictureType::Png:
    case PictureType::Gif:
    case PictureType::Tiff:
    case PictureType::WebP:
        return ReadQtPictureHeader(path, type, options);
    case PictureType::Heif:
        return ReadHeifHeader(path, options);
    case PictureType::Raw:
        return ReadRawHeader(path, options);
    default:
        break;
    }
    return std::nullopt;
}

// The readers' messages name the file first ("Cannot read JPEG file "<path>". <reason>"): the
// text after the quoted name, or the whole message when it does not hold the name.
std::string TextAfterQuotedName(const std::string& message, const std::string& path) {
    // For path "a.jpg", the message 'Cannot read JPEG file "a.jpg". Not a JPEG file.' gives 'Not a
    // JPEG file.'; the quotes, full stop and space must all match.
    const std::string quoted = "\"" + path + "\". ";
    const size_t at = message.find(quoted);
    return at == std::string::npos ? message : message.substr(at + quoted.size());
}

} // namespace

std::string LowerExtension(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    // A dot in a folder name does not count: in "photos.d/img" the dot is at 6 and the name starts
    // at 9, so there is no extension. A file named just ".jpg" does have one.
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
    if (type == PictureType::Raw) {
        return "RAW";
    }
    for (const ExtensionType& entry : kExtensionTypes) {
        if (entry.type == type) {
            return entry.name;
        }
    }
    return "";
}

PictureType PictureTypeOf(const std::string& path, const PhotoOptions& options) {
    const std::string extension = LowerExtension(path);
    // RAW extensions are looked up before the table, so with rawFiles on they win over an entry of
    // the same extension.
    if (options.rawFiles && IsRawExtension(extension)) {
        return PictureType::Raw;
    }
    for (const ExtensionType& entry : kExtensionTypes) {
        if (entry.extension == extension) {
            // A known extension whose format the options leave out is None, the same as an unknown
            // one.
            return !entry.onlyWithAllFormats || options.allFormats ? entry.type : PictureType::None;
        }
    }
    return PictureType::None;
}

// Drops the reason for a refusal; a caller that has to report it needs ReadPhotoHeader.
std::optional<QSize> ReadPictureSize(const std::string& path, const PhotoOptions& options) {
    const std::optional<PictureHeader> header = ReadPhotoHeader(path, options).header;
    return header ? std::optional<QSize>(header->size) : std::nullopt;
}

HeaderRead ReadPhotoHeader(const std::string& path, const PhotoOptions& options) {
    HeaderRead read;
    // A name that is not there (a list of photos moved since) is the commonest refusal. Found by
    // faccessat, it costs no reader's exception: a list of millions of such names stays cheap.
    // faccessat fails only where the path cannot be followed, as the reader's open would. A photo
    // that is there pays one system call more (about 0.6 us, 8 % of taking it in).
    if (faccessat(AT_FDCWD, path.c_str(), F_OK, AT_EACCESS) != 0) {
        read.refusal.openErrno = errno;
        return read;
    }
    try {
        read.header = ReadHeaderOfType(path, PictureTypeOf(path, options), options);
    } catch (const FileOpenError& error) {
        read.refusal.openErrno = error.errnoValue();
    } catch (const std::exception& error) {
        read.refusal.reason = TextAfterQuotedName(error.what(), path);
    }
    return read;
}

QImage LoadPicture(const std::string& path) {
    // Uses the default options, so a ".png" path is None here and gives a null image.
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
    // Any option that differs from its default, even one that does not affect this file, takes the
    // longer way below.
    if (options == PhotoOptions{}) {
        return LoadPicture(path);
    }
    const PictureType type = PictureTypeOf(path, options);
    if (type == PictureType::None) {
        return {};
    }
    // RAW previews are decoded whole at their own size, so no header is read first.
    if (type == PictureType::Raw) {
        return DecodeRawPreview(path, options);
    }
    // Sampling at the natural size keeps every pixel as it is.
    PhotoOptions natural = options;
    natural.smoothShrink = false;
    // Read with the same orientation option as the decode below: a photo stored 4000 x 3000 with
    // orientation 6 gives 3000 x 4000 under autoOrient, and the sampling then expects those
    // upright sides.
    const std::optional<QSize> size = ReadPictureSize(path, options);
    // The size read swallows the reason for its failure, so a 1 x 1 decode is tried to raise it
    // again. The general error after it covers a decode that succeeds or returns a null image.
    if (!size) {
        (void)LoadPictureSampled(path, 1, 1, natural); // throws with the decoder's reason
        throw PictureError("Cannot read picture file \"" + path + "\".");
    }
    return LoadPictureSampled(path, size->width(), size->height(), natural);
}

// Width and height go to the reader unchecked, and its exceptions pass through to the caller.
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
    case PictureType::Raw:
        return DecodeRawSampled(path, width, height, options);
    default:
        break;
    }
    return {};
}

} // namespace morvel
