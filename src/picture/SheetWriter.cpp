#include "picture/SheetWriter.h"

#include "files/PictureError.h"
#include "picture/JpegCodec.h"
#include "picture/PictureFile.h"
#include "picture/SheetWriters.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace morvel {
namespace {

struct ExtensionFormat {
    std::string_view extension;
    SheetFileFormat format;
};

constexpr std::array kExtensionFormats{
    ExtensionFormat{".jpg", SheetFileFormat::Jpeg},
    ExtensionFormat{".jpeg", SheetFileFormat::Jpeg},
    ExtensionFormat{".png", SheetFileFormat::Png},
    ExtensionFormat{".bmp", SheetFileFormat::Bmp},
};

} // namespace

std::optional<SheetFileFormat> SheetFileFormatOf(const std::string& path) {
    const std::string extension = LowerExtension(path);
    for (const ExtensionFormat& entry : kExtensionFormats) {
        if (entry.extension == extension) {
            return entry.format;
        }
    }
    return std::nullopt;
}

std::string SheetSizeRefusal(SheetFileFormat format, QSize size) {
    const std::string sheet = "The sheet is " + std::to_string(size.width()) + " x " +
                              std::to_string(size.height()) + " pixels; ";
    switch (format) {
    case SheetFileFormat::Jpeg:
        if (size.width() > kJpegMaxSide || size.height() > kJpegMaxSide) {
            return sheet + "a JPEG file holds at most " + std::to_string(kJpegMaxSide) + " x " +
                   std::to_string(kJpegMaxSide) + ".";
        }
        break;
    case SheetFileFormat::Bmp:
        if (BmpFileBytes(size) > kBmpMaxFileBytes) {
            return sheet + "as a bitmap it would take " +
                   std::to_string(BmpFileBytes(size) / (1024 * 1024)) +
                   " MB, and a bitmap file holds at most 4 GB.";
        }
        break;
    case SheetFileFormat::Png:
        break;
    }
    return {};
}

std::unique_ptr<SheetWriter> OpenSheetWriter(const std::string& path, SheetFileFormat format,
                                             QSize size, int quality) {
    if (size.width() < 1 || size.height() < 1) {
        throw PictureError("Cannot create file \"" + path + "\". The picture is empty.");
    }
    const std::string refusal = SheetSizeRefusal(format, size);
    if (!refusal.empty()) {
        throw PictureError("Cannot create file \"" + path + "\". " + refusal);
    }
    switch (format) {
    case SheetFileFormat::Jpeg:
        return OpenJpegSheetWriter(path, size, quality);
    case SheetFileFormat::Png:
        return OpenPngSheetWriter(path, size);
    case SheetFileFormat::Bmp:
        return OpenBmpSheetWriter(path, size);
    }
    return nullptr;
}

} // namespace morvel
