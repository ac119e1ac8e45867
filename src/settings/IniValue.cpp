/*
 * Converts between the raw text after a "=" and the value it stands for: trimming and unquoting
 * for reads, quoting for writes, and strict parsing of integers. The functions keep no state, and
 * those that return views point into the caller's text, which must outlive them.
 */
#include "settings/IniValue.h"

#include <cstdint>

namespace morvel {

namespace {

// The line feed is absent because the store splits lines at it, while a stray carriage return is
// trimmed like a space.
constexpr std::string_view kBlanks = " \t\v\f\r";

bool IsBlank(char c) {
    return kBlanks.find(c) != std::string_view::npos;
}

bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

bool HasQuotePair(std::string_view text) {
    // The length test keeps a lone quote from counting as both ends of a pair.
    return text.size() >= 2 && IsQuote(text.front()) && text.front() == text.back();
}

int DigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    // Above both bases used here, so the test against the base rejects any other character.
    return 99;
}

// The magnitude of a digit string in the given base, or nothing when a character is not a digit
// of that base or the magnitude passes the limit.
std::optional<std::int64_t> ParseMagnitude(std::string_view digits, int base, std::int64_t limit) {
    if (digits.empty()) {
        return std::nullopt;
    }
    std::int64_t magnitude = 0;
    for (const char c : digits) {
        const int digit = DigitValue(c);
        if (digit >= base) {
            return std::nullopt;
        }
        magnitude = magnitude * base + digit;
        // Tested after each digit, so with 32-bit limits the product stays within 64 bits however
        // long the text is.
        if (magnitude > limit) {
            return std::nullopt;
        }
    }
    return magnitude;
}

} // namespace

std::string_view TrimIniBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string_view UnquoteIniValue(std::string_view raw) {
    const std::string_view trimmed = TrimIniBlanks(raw);
    return HasQuotePair(trimmed) ? trimmed.substr(1, trimmed.size() - 2) : trimmed;
}

std::string QuoteIniValue(std::string_view value) {
    std::string line(value);
    // Breaks are replaced before the quote test: "a\n" becomes "a ", whose last blank then calls
    // for quotes.
    for (char& c : line) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    const bool needsQuotes =
        !line.empty() && (IsBlank(line.front()) || IsBlank(line.back()) || HasQuotePair(line));
    return needsQuotes ? '"' + line + '"' : line;
}

std::string_view FirstCharacters(std::string_view utf8, std::size_t maxCharacters) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // Continuation bytes of UTF-8 have the form 10xxxxxx and start nothing, so a cut never
        // splits a character: "éa" limited to 1 gives both bytes of "é".
        const bool startsCharacter = (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80;
        if (startsCharacter && characters++ == maxCharacters) {
            return utf8.substr(0, i);
        }
    }
    return utf8;
}

std::optional<int> ParseIniInteger(std::string_view text) {
    text = TrimIniBlanks(text);
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    std::optional<std::int64_t> magnitude;
    if (text.starts_with('$') || text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(text.front() == '$' ? 1 : 2);
        magnitude = ParseMagnitude(text, 16, UINT32_MAX);
        if (magnitude) {
            magnitude = static_cast<std::int32_t>(static_cast<std::uint32_t>(*magnitude));
        }
    } else {
        // The negative side reaches one further: "-2147483648" is taken, "2147483648" is not.
        magnitude = ParseMagnitude(text, 10, negative ? -std::int64_t{INT32_MIN} : INT32_MAX);
    }
    if (!magnitude) {
        return std::nullopt;
    }
    // Negating in 64 bits and then wrapping lets "-$80000000" come out as -2147483648 without an
    // overflow.
    return static_cast<int>(static_cast<std::uint32_t>(negative ? -*magnitude : *magnitude));
}

} // namespace morvel
