#include "cli/SheetOptions.h"

#include <array>
#include <charconv>
#include <functional>
#include <string_view>

namespace morvel::cli {

namespace {

constexpr int kMostJobs = 256;
// Decode memory limits --decode-memory takes, in megabytes.
constexpr int kLeastDecodeMemoryMb = 16;
constexpr int kMostDecodeMemoryMb = 1024 * 1024;

int ParseNumber(const std::string& option, const std::string& text, int lowest, int highest) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || value < lowest || value > highest) {
        throw UsageError{option + " takes a whole number from " + std::to_string(lowest) + " to " +
                         std::to_string(highest) + ", not \"" + text + "\""};
    }
    return value;
}

int ParseNumber(const std::string& option, const std::string& text, const ParameterRange& range) {
    return ParseNumber(option, text, range.minimum, range.maximum);
}

// A count of columns or rows.
int ParseGridCount(const std::string& option, const std::string& text) {
    static_assert(kColumnsRange.minimum == kRowsRange.minimum);
    return ParseNumber(option, text, kColumnsRange.minimum, kLargestGridCount);
}

std::pair<int, int> ParseGrid(const std::string& text) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) {
        throw UsageError{"--grid takes COLUMNSxROWS, not \"" + text + "\""};
    }
    return {ParseGridCount("--grid", text.substr(0, x)),
            ParseGridCount("--grid", text.substr(x + 1))};
}

std::pair<std::string, std::string> ParseSetting(const std::string& text) {
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0) {
        throw UsageError{"--set takes KEY=VALUE, not \"" + text + "\""};
    }
    return {text.substr(0, equals), text.substr(equals + 1)};
}

struct OptionSpec {
    const char* shortName;
    const char* longName;
    bool takesValue;
    std::function<void(SheetOptions&, const std::string&)> apply;
};

const std::array<OptionSpec, 14>& Options() {
    static const std::array<OptionSpec, 14> options{{
        {"-o", "--output", true, [](SheetOptions& o, const std::string& v) { o.output = v; }},
        {"-s", "--settings", true,
         [](SheetOptions& o, const std::string& v) { o.settingsFile = v; }},
        {nullptr, "--set", true,
         [](SheetOptions& o, const std::string& v) { o.settings.push_back(ParseSetting(v)); }},
        {nullptr, "--columns", true,
         [](SheetOptions& o, const std::string& v) { o.columns = ParseGridCount("--columns", v); }},
        {nullptr, "--rows", true,
         [](SheetOptions& o, const std::string& v) { o.rows = ParseGridCount("--rows", v); }},
        {nullptr, "--grid", true,
         [](SheetOptions& o, const std::string& v) { o.grid = ParseGrid(v); }},
        {"-q", "--quality", true,
         [](SheetOptions& o, const std::string& v) {
             o.quality = ParseNumber("--quality", v, kJpegQualityRange);
         }},
        {nullptr, "--sketch", false, [](SheetOptions& o, const std::string&) { o.sketch = true; }},
        {nullptr, "--keep-going", false,
         [](SheetOptions& o, const std::string&) { o.keepGoing = true; }},
        {"-j", "--jobs", true,
         [](SheetOptions& o, const std::string& v) {
             o.jobs = ParseNumber("--jobs", v, 1, kMostJobs);
         }},
        {nullptr, "--decode-memory", true,
         [](SheetOptions& o, const std::string& v) {
             o.decodeMemoryMb =
                 ParseNumber("--decode-memory", v, kLeastDecodeMemoryMb, kMostDecodeMemoryMb);
         }},
        {"-h", "--help", false, [](SheetOptions& o, const std::string&) { o.help = true; }},
        {nullptr, "--version", false,
         [](SheetOptions& o, const std::string&) { o.version = true; }},
        {nullptr, "--", false, [](SheetOptions&, const std::string&) {}},
    }};
    return options;
}

const OptionSpec* FindOption(const std::string& name) {
    for (const OptionSpec& option : Options()) {
        if ((option.shortName && name == option.shortName) || name == option.longName) {
            return &option;
        }
    }
    return nullptr;
}

// The quality's range and default come from the index parameters.
std::string UsageWithQuality(std::string_view head, std::string_view tail) {
    return std::string(head) + "  -q, --quality N       JPEG quality " +
           std::to_string(kJpegQualityRange.minimum) + ".." +
           std::to_string(kJpegQualityRange.maximum) + " (default " +
           std::to_string(kJpegQualityRange.initial) + ")\n" + std::string(tail);
}

} // namespace

SheetOptions ParseSheetOptions(const std::vector<std::string>& arguments) {
    SheetOptions options;
    bool onlyInputs = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string argument = arguments[i];
        if (onlyInputs || argument.size() < 2 || argument[0] != '-') {
            options.inputs.push_back(argument);
            continue;
        }
        if (argument == "--") {
            onlyInputs = true;
            continue;
        }
        std::string value;
        bool hasInlineValue = false;
        if (const size_t equals = argument.find('=');
            argument.starts_with("--") && equals != std::string::npos) {
            value = argument.substr(equals + 1);
            argument.resize(equals);
            hasInlineValue = true;
        }
        const OptionSpec* option = FindOption(argument);
        if (!option) {
            throw UsageError{"unknown option " + argument};
        }
        if (option->takesValue && !hasInlineValue) {
            if (i + 1 >= arguments.size()) {
                throw UsageError{argument + " needs a value"};
            }
            value = arguments[++i];
        } else if (!option->takesValue && hasInlineValue) {
            throw UsageError{argument + " takes no value"};
        }
        option->apply(options, value);
    }
    if (options.help || options.version) {
        return options;
    }
    if (options.grid && (options.columns || options.rows)) {
        throw UsageError{"--grid cannot be combined with --columns or --rows"};
    }
    if (options.columns && options.rows) {
        throw UsageError{"give --columns or --rows, not both (or --grid CxR)"};
    }
    if (options.output.empty()) {
        throw UsageError{"no output file: give -o FILE"};
    }
    if (options.inputs.empty()) {
        throw UsageError{"no input: give photo files, folders or @list files"};
    }
    return options;
}

const std::string& UsageText() {
    static const std::string text =
        UsageWithQuality(R"(Usage: morvel-sheet [OPTIONS] INPUT...

Makes a photo index sheet (contact sheet) from JPEG and BMP photos.

INPUT is a photo file, a folder (walked with its subfolders) or @FILE (a list
file with one photo path per line). Files that are not readable JPEG or BMP
photos are skipped.

Options:
  -o, --output FILE     the sheet: .jpg/.jpeg (JPEG), .png or .bmp (lossless);
                        an existing file is replaced only when the sheet is done
  -s, --settings FILE   index parameters from the [Parametry] section of a
                        morvel.ini-style file (Kolumny and Rzedy are ignored)
      --set KEY=VALUE   one parameter in the settings file's form, e.g.
                        --set DopInfo=1 --set Tlo=16777215 (repeatable)
      --columns K       K columns; rows = photos / K rounded up
      --rows R          R rows; columns = photos / R rounded up
      --grid CxR        exactly C columns and R rows
                        (default: 1 column, one row per photo)
)",
                         R"(      --sketch          white placeholders instead of photos
      --keep-going      a photo that cannot be read is named on standard error
                        and drawn as a white placeholder; without it the first
                        such photo stops the sheet
  -j, --jobs N          decoding threads (default: one per core)
      --decode-memory MB
                        memory all decoding threads may hold at once (default
                        1024); a photo needing more is skipped
  -h, --help            this text
      --version         the version

Prints "Wymiary Indeksu : [W]x[H]" on standard output. Exit status: 0 done,
1 the sheet could not be made or written, 2 usage error.
)");
    return text;
}

} // namespace morvel::cli
