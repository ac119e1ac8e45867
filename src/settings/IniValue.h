#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace morvel {

// The value rules of Windows initialization files, shared by the store and the command-line
// overrides.

// The longest value a read returns, in characters; longer stored values are cut.
inline constexpr std::size_t kMaxIniValueCharacters = 2047;

// The text without surrounding blanks (spaces, tabs, carriage returns).
std::string_view TrimIniBlanks(std::string_view text);

// The text without surrounding blanks, then without one pair of matching surrounding quotes
// (double or single), as a private-profile read returns it.
std::string_view UnquoteIniValue(std::string_view raw);

// The form to store so that UnquoteIniValue gives the value back unchanged: quoted when it has
// surrounding blanks or a pair of surrounding quotes of its own. Line breaks, which would split
// the line, become spaces.
std::string QuoteIniValue(std::string_view value);

// The first maxCharacters characters of a UTF-8 text.
std::string_view FirstCharacters(std::string_view utf8, std::size_t maxCharacters);

// An integer as a settings file holds it: optional surrounding blanks, an optional sign, then
// decimal digits or hexadecimal digits after "$" or "0x". Decimal numbers must fit 32 bits;
// hexadecimal ones may use all 32 bits ("$FFFFFFFF" is -1). Anything else has no value.
std::optional<int> ParseIniInteger(std::string_view text);

} // namespace morvel
