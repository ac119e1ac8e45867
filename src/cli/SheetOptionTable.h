#pragma once

#include "cli/SheetOptions.h"

#include <optional>
#include <string>
#include <vector>

namespace morvel::cli {

// What the command line held before the checks that look at options together.
struct ParsedOptions {
    SheetOptions options;
    std::optional<SheetFileFormat> format; // --format
};

// One option of morvel-sheet: its names, its value's name in the help, its help, and what it does
// to the options (throwing UsageError for a value it cannot take).
struct OptionSpec {
    char shortName;        // '\0' when none
    std::string longName;  // without its dashes
    std::string valueName; // empty for an option without a value
    std::string help;      // lines of the help, each ended by '\n'
    void (*apply)(ParsedOptions&, const std::string&);
};

// Every option, in the order of the help.
const std::vector<OptionSpec>& Options();

// The option of that letter, or null.
const OptionSpec* FindShortOption(char name);

// The option of that long name (without dashes), or the only one whose name begins with it.
// Throws UsageError for an unknown or ambiguous name.
const OptionSpec& FindLongOption(const std::string& name);

} // namespace morvel::cli
