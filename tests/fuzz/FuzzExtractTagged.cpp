// Input layout: byte 0 is the opening tag's length, byte 1 the closing tag's length, then the
// opening tag, the closing tag and the text (each cut short where the input ends). Checks that
// ExtractTagged stays inside the text and gives the text between the tags when both stand in
// order, and that entry fields convert or fail with an error, never worse.
#include "photolist/FileNamePart.h"
#include "photolist/PhotoEntry.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

struct Pieces {
    std::string_view openTag;
    std::string_view closeTag;
    std::string_view text;
};

std::string_view Take(std::string_view& input, std::size_t count) {
    const std::string_view piece = input.substr(0, count);
    input.remove_prefix(piece.size());
    return piece;
}

Pieces Split(std::string_view input) {
    if (input.size() < 2) {
        return {{}, {}, input};
    }
    const auto openLength = static_cast<unsigned char>(input[0]) % 16;
    const auto closeLength = static_cast<unsigned char>(input[1]) % 16;
    input.remove_prefix(2);
    Pieces pieces;
    pieces.openTag = Take(input, openLength);
    pieces.closeTag = Take(input, closeLength);
    pieces.text = input;
    return pieces;
}

// When both tags occur and the first closing tag starts after the end of the first opening tag,
// the result is exactly the text between them.
void CheckTextBetweenTags(const Pieces& p, const std::string& result) {
    const auto open = p.openTag.empty() ? std::string_view::npos : p.text.find(p.openTag);
    const auto close = p.closeTag.empty() ? std::string_view::npos : p.text.find(p.closeTag);
    if (close == std::string_view::npos) {
        if (!result.empty()) {
            std::abort();
        }
        return;
    }
    if (open != std::string_view::npos && close > open + p.openTag.size()) {
        const auto start = open + p.openTag.size();
        if (result != p.text.substr(start, close - start)) {
            std::abort();
        }
    }
}

void CheckFieldConversion(std::string_view text) {
    try {
        morvel::EntryWidth(text);
        morvel::EntryHeight(text);
    } catch (const std::runtime_error&) {
    }
}

void CheckEntryRoundTrip(std::string_view text) {
    const std::string path(text);
    if (path.find("</n>") != std::string::npos) {
        return;
    }
    const std::string entry = morvel::MakePhotoEntry(path, 640, 480);
    if (morvel::EntryPath(entry) != path || morvel::FileNamePart(path).size() > path.size()) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Pieces pieces = Split(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string result = morvel::ExtractTagged(pieces.text, pieces.openTag, pieces.closeTag);
    if (result.size() > pieces.text.size() || pieces.text.find(result) == std::string_view::npos) {
        std::abort();
    }
    CheckTextBetweenTags(pieces, result);
    CheckFieldConversion(pieces.text);
    CheckEntryRoundTrip(pieces.text);
    return 0;
}
