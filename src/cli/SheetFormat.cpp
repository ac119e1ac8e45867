/*
 * Turns format names and path extensions into sheet formats. A name is lower-cased, then looked up
 * in one table, so jpg and jpeg give the same format; pdf is not in the table and has tests of its
 * own.
 */
#include "cli/SheetFormat.h"

#include <algorithm>
#include <array>

namespace morvel::cli {

namespace {

struct FormatName {
    std::string_view name; // the extension without its dot
    SheetFormat format;
};

constexpr std::array kFormatNames{
    FormatName{"jpg", SheetFormat::Jpeg},
    FormatName{"jpeg", SheetFormat::Jpeg},
    FormatName{"png", SheetFormat::Png},
    FormatName{"bmp", SheetFormat::Bmp},
};

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        // Only A to Z change, whatever the locale, and the bytes of UTF-8 letters stay as they
        // are.
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
    }
    return lower;
}

} // namespace

std::optional<SheetFormat> SheetFormatNamed(std::string_view name) {
    const std::string lower = LowerAscii(name);
    const auto found = std::ranges::find(kFormatNames, lower, &FormatName::name);
    if (found == kFormatNames.end()) {
        return std::nullopt;
    }
    return found->format;
}

bool NamesPdf(std::string_view name) {
    return LowerAscii(name) == "pdf";
}

bool IsPdfPath(const std::string& path) {
    const size_t dot = path.rfind('.');
    // A slash after the last dot puts that dot in a folder's name: "a.pdf/sheet" is no PDF path,
    // "a.b.PDF" is one.
    return dot != std::string::npos && path.find('/', dot) == std::string::npos &&
           NamesPdf(std::string_view(path).substr(dot + 1));
}

std::optional<SheetFormat> SheetFormatOfPath(const std::string& path) {
    return SheetFileFormatOf(path);
}

} // namespace morvel::cli
