#include "photolist/PhotoEntry.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>

namespace morvel {

namespace {

constexpr std::string_view kPathOpen = "<n>";
constexpr std::string_view kPathClose = "</n>";
constexpr std::string_view kWidthOpen = "<w>";
constexpr std::string_view kWidthClose = "</w>";
constexpr std::string_view kHeightOpen = "<h>";
constexpr std::string_view kHeightClose = "</h>";

// 1-based position of the first occurrence of needle in text, 0 when it does not occur.
// An empty needle never occurs.
std::int64_t FirstPosition(std::string_view text, std::string_view needle) {
    if (needle.empty()) {
        return 0;
    }
    const auto found = text.find(needle);
    return found == std::string_view::npos ? 0 : static_cast<std::int64_t>(found) + 1;
}

int DigitValue(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    }
    return value < base ? value : -1;
}

// Digits of one base, at least one, with the value kept within int range (by magnitude, so that
// the most negative int still converts).
std::optional<std::int64_t> ParseMagnitude(std::string_view digits, int base) {
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<int>::max()} + 1;
    if (digits.empty()) {
        return std::nullopt;
    }
    std::int64_t magnitude = 0;
    for (const char c : digits) {
        const int digit = DigitValue(c, base);
        if (digit < 0) {
            return std::nullopt;
        }
        magnitude = magnitude * base + digit;
        if (magnitude > kLimit) {
            return std::nullopt;
        }
    }
    return magnitude;
}

// The integer texts the program accepts: an optional "+" or "-", then decimal digits, or "$"
// followed by hexadecimal digits. Nothing else: no spaces, no separators.
std::optional<int> ParseInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (!text.empty() && text.front() == '$') {
        base = 16;
        text.remove_prefix(1);
    }
    const auto magnitude = ParseMagnitude(text, base);
    if (!magnitude) {
        return std::nullopt;
    }
    const std::int64_t value = negative ? -*magnitude : *magnitude;
    if (value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

int ToInteger(const std::string& text) {
    const auto value = ParseInteger(text);
    if (!value) {
        throw std::runtime_error("'" + text + "' is not a valid integer value");
    }
    return *value;
}

} // namespace

std::string MakePhotoEntry(const std::string& path, int width, int height) {
    std::string entry;
    entry.reserve(path.size() + 40);
    entry.append(kPathOpen).append(path).append(kPathClose);
    entry.append(kWidthOpen).append(std::to_string(width)).append(kWidthClose);
    entry.append(kHeightOpen).append(std::to_string(height)).append(kHeightClose);
    return entry;
}

// Positions count from 1, 0 meaning "absent". Both tags are searched from the start of the text,
// so a closing tag that stands before the opening tag gives an empty result. With the opening tag
// absent, start is just the tag's length; entries made by MakePhotoEntry always hold every tag.
std::string ExtractTagged(std::string_view text, std::string_view openTag,
                          std::string_view closeTag) {
    const std::int64_t length = static_cast<std::int64_t>(text.size());
    std::int64_t start = FirstPosition(text, openTag) + static_cast<std::int64_t>(openTag.size());
    const std::int64_t close = FirstPosition(text, closeTag);
    const std::int64_t count = close - start;
    if (start > length || count < 1) {
        return {};
    }
    if (start < 1) {
        start = 1;
    }
    return std::string(
        text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count)));
}

std::string EntryPath(std::string_view entry) {
    return ExtractTagged(entry, kPathOpen, kPathClose);
}

std::string EntryWidthText(std::string_view entry) {
    return ExtractTagged(entry, kWidthOpen, kWidthClose);
}

std::string EntryHeightText(std::string_view entry) {
    return ExtractTagged(entry, kHeightOpen, kHeightClose);
}

int EntryWidth(std::string_view entry) {
    return ToInteger(EntryWidthText(entry));
}

int EntryHeight(std::string_view entry) {
    return ToInteger(EntryHeightText(entry));
}

} // namespace morvel
