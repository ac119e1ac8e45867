/*
 * Chooses the file format of a sheet from a name or a path, checks that the sheet fits that
 * format, and opens the matching writer. OpenSheetWriter refuses empty and oversized sheets before
 * it calls a codec's opener, so no file is started for them. The limits themselves are worded in
 * SheetSizeRefusal, which can also be asked on its own before saving.
 */
#include "picture/SheetWriter.h"

#include "files/PictureError.h"
#include "picture/JpegCodec.h"
#include "picture/PictureFile.h"
#include "picture/SheetWriters.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace morvel {
namespace {

// The names of the formats: --format's names and the extensions of files, without their dots.
struct FormatName {
    std::string_view name;
    SheetFileFormat format;
};

// The names must be lower-case here, because the lookup lowers only the letters it is given.
constexpr std::array kFormatNames{
    FormatName{"jpg", SheetFileFormat::Jpeg}, FormatName{"jpeg", SheetFileFormat::Jpeg},
    FormatName{"png", SheetFileFormat::Png},  FormatName{"bmp", SheetFileFormat::Bmp},
    FormatName{"pdf", SheetFileFormat::Pdf},
};

} // namespace

std::optional<SheetFileFormat> SheetFileFormatNamed(std::string_view name) {
    for (const FormatName& entry : kFormatNames) {
        // The lengths must match too, so "jp" or "jpgx" finds nothing. Only A to Z are lowered,
        // independent of the locale.
        const bool same = std::ranges::equal(entry.name, name, [](char a, char b) {
            return a == (b >= 'A' && b <= 'Z' ? char(b - 'A' + 'a') : b);
        });
        if (same) {
            return entry.format;
        }
    }
    return std::nullopt;
}

std::optional<SheetFileFormat> SheetFileFormatOf(const std::string& path) {
    const std::string extension = LowerExtension(path);
    if (extension.empty()) {
        return std::nullopt;
    }
    // The extension comes with its dot, which the table's names lack. The check above guarantees
    // there is a character to drop.
    return SheetFileFormatNamed(std::string_view(extension).substr(1));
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
        // The limit for a bitmap is on the bytes of the whole file, not on a side, so a long
        // narrow sheet can pass where a square one of the same width fails.
        if (BmpFileBytes(size) > kBmpMaxFileBytes) {
            return sheet + "as a bitmap it would take " +
                   std::to_string(BmpFileBytes(size) / (1024 * 1024)) +
                   " MB, and a bitmap file holds at most 4 GB.";
        }
        break;
    case SheetFileFormat::Png:
        if (size.width() > kPngMaxSide || size.height() > kPngMaxSide) {
            return sheet + "a PNG sheet is written up to " + std::to_string(kPngMaxSide) + " x " +
                   std::to_string(kPngMaxSide) + ", as a JPEG one.";
        }
        break;
    case SheetFileFormat::Pdf:
        break;
    }
    return {};
}

// Dividing by 0.0254 is multiplying by 10000 / 254, and adding half the divisor, 127, rounds to
// nearest in whole numbers: 96 gives 960127 / 254 = 3780. The product is taken in 64 bits so that
// a large resolution cannot overflow it.
uint32_t PixelsPerMetre(int dotsPerInch) {
    // An inch is 0.0254 m.
    return uint32_t((int64_t(dotsPerInch) * 10000 + 127) / 254);
}

std::unique_ptr<SheetWriter> OpenSheetWriter(const std::string& path, SheetFileFormat format,
                                             QSize size, int quality, std::optional<int> printDpi) {
    // SheetSizeRefusal looks only at upper limits and would let an empty size through, so this is
    // tested first.
    if (size.width() < 1 || size.height() < 1) {
        throw PictureError("Cannot create file \"" + path + "\". The picture is empty.");
    }
    const std::string refusal = SheetSizeRefusal(format, size);
    if (!refusal.empty()) {
        throw PictureError("Cannot create file \"" + path + "\". " + refusal);
    }
    switch (format) {
    case SheetFileFormat::Jpeg:
        return OpenJpegSheetWriter(path, size, quality, printDpi);
    case SheetFileFormat::Png:
        return OpenPngSheetWriter(path, size, printDpi);
    case SheetFileFormat::Bmp:
        return OpenBmpSheetWriter(path, size, printDpi);
    case SheetFileFormat::Pdf:
        // Reaching this is a mistake in the calling code rather than a problem with the file,
        // hence the different exception type.
        throw std::logic_error("A PDF is not written in bands: \"" + path + "\" goes to WritePdf.");
    }
    return nullptr;
}

} // namespace morvel
