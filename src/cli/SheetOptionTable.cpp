/*
 * Turns the text of command-line options into checked values. A table built once ties an option's
 * short and long names and help text to a callback that writes its value into ParsedOptions.
 * Callers find an entry with FindShortOption or FindLongOption, then run its callback with the
 * text the user gave. Callbacks that need a number, colour, grid or list go through the parsers
 * above the table, which throw UsageError quoting the text they refuse. Limits in the messages
 * mostly come from the same range constants the checks use, so the two move together.
 */
#include "cli/SheetOptionTable.h"

#include "index/CellLayout.h"
#include "index/Paper.h"
#include "index/SheetPreview.h"
#include "picture/JpegCodec.h"
#include "settings/ColourText.h"
#include "settings/IniValue.h"
#include "settings/ParameterKeys.h"

#include <algorithm>
#include <charconv>

namespace morvel::cli {

namespace {

// Upper limit of --jobs; the lower one is the 1 written in the table entry.
constexpr int kMostJobs = 256;
// Decode memory limits --decode-memory takes, in megabytes.
constexpr int kLeastDecodeMemoryMb = 16;
// 1,048,576 megabytes, which is one terabyte in binary units. The count fits an int only because
// it stays in megabytes; turned into bytes it needs a 64-bit type.
constexpr int kMostDecodeMemoryMb = 1024 * 1024;

// Shared by ParseNumber and RefuseOutOfRange, so a number refused by an option and one refused by
// --set are described in the same words.
std::string RangeText(int lowest, int highest) {
    return "a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest);
}

// Reads the whole text as one decimal number within lowest..highest, both ends included.
// std::from_chars ignores the locale and skips no leading spaces or plus sign, so " 5" and "+5"
// are refused.
int ParseNumber(const std::string& option, const std::string& text, int lowest, int highest) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Each test catches a different input: error is set for an empty text, for letters and for a
    // number too big for an int; stop != end catches a tail, as in "12px", where reading stops at
    // the p. Only after both is value worth comparing with the range, which is also where negative
    // numbers fall out when lowest is 1.
    if (error != std::errc() || stop != end || value < lowest || value > highest) {
        throw UsageError{option + " takes " + RangeText(lowest, highest) + ", not \"" + text +
                         "\""};
    }
    return value;
}

// For options whose limits are also a parameter's range, so that the command line and the
// parameter cannot drift apart.
int ParseNumber(const std::string& option, const std::string& text, const ParameterRange& range) {
    return ParseNumber(option, text, range.minimum, range.maximum);
}

// A count of columns or rows.
int ParseGridCount(const std::string& option, const std::string& text) {
    // One lower limit serves both columns and rows here. If the two ranges ever start at different
    // numbers the build stops, and this function then needs to know which side it is reading.
    static_assert(kColumnsRange.minimum == kRowsRange.minimum);
    return ParseNumber(option, text, kColumnsRange.minimum, kLargestGridCount);
}

// "4x3" gives {4, 3}, columns first. The split is at the first x, so "4x3x2" leaves "3x2" for the
// rows, which ParseNumber refuses because of its tail; "x3" fails on the empty column count.
std::pair<int, int> ParseGrid(const std::string& text) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) {
        throw UsageError{"--grid takes COLUMNSxROWS, not \"" + text + "\""};
    }
    // Braces evaluate their items from left to right, so when both counts are wrong the message is
    // about the columns.
    return {ParseGridCount("--grid", text.substr(0, x)),
            ParseGridCount("--grid", text.substr(x + 1))};
}

// The window's boxes and lists take only values in their range; so does --set. Other problems of
// the value (an unknown key, a grid key, not a number) are named when the setting is applied.
void RefuseOutOfRange(const std::string& key, const std::string& value) {
    const ParameterKey* found = FindParameterKey(key);
    // Only spinner and list values have lowest and highest checked here. Grid keys, unknown keys
    // and keys of other forms pass through unjudged.
    if (!found || IsGridKey(*found) ||
        (found->form != ValueForm::SpinnerPosition && found->form != ValueForm::ListIndex)) {
        return;
    }
    // Quotes are taken off before reading the number, since a value may be written as in a
    // settings file. No number means no complaint at this point.
    const std::optional<int> number = ParseIniInteger(UnquoteIniValue(value));
    if (number && (*number < found->lowest || *number > found->highest)) {
        // The key is shown as the table spells it, the value as it was typed, with any quotes.
        throw UsageError{"--set " + std::string(found->name) + " takes " +
                         RangeText(found->lowest, found->highest) + ", not \"" + value + "\""};
    }
}

// Splits at the first equals sign, so the value may hold more of them: "A=b=c" gives key "A" and
// value "b=c". An empty value, as in "A=", is kept, while an empty key is refused.
std::pair<std::string, std::string> ParseSetting(const std::string& text) {
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0) {
        throw UsageError{"--set takes KEY=VALUE, not \"" + text + "\""};
    }
    std::pair<std::string, std::string> setting{text.substr(0, equals), text.substr(equals + 1)};
    // Checked on reading, so that an out-of-range value is reported as a --set mistake instead of
    // being stored in the list.
    RefuseOutOfRange(setting.first, setting.second);
    return setting;
}

// ReadColourText gives either a colour or the reason there is none; the option's name is put
// before that reason, because several options share this reader.
QRgb ParseColour(const std::string& option, const std::string& text) {
    const ColourReading reading = ReadColourText(text);
    if (!reading.colour) {
        throw UsageError{option + ": " + reading.problem};
    }
    return *reading.colour;
}

// Font sizes --font takes, in points.
constexpr int kLeastFontSize = 1;
constexpr int kMostFontSize = 1000;

// "FAMILY" or "FAMILY:SIZE"; a family may hold spaces, not colons.
void ParseFont(SheetOptions& options, const std::string& text) {
    // Without a colon, rfind gives npos and substr(0, npos) is the whole text, so the family is
    // set and fontSize is left as it was. "DejaVu Sans:10" gives the family "DejaVu Sans" and size
    // 10; "Sans:" is refused by ParseNumber, since its size is empty.
    const size_t colon = text.rfind(':');
    const std::string family = text.substr(0, colon);
    if (family.empty()) {
        throw UsageError{"--font takes FAMILY or FAMILY:SIZE, not \"" + text + "\""};
    }
    options.fontFamily = family;
    if (colon != std::string::npos) {
        options.fontSize =
            ParseNumber("--font's size", text.substr(colon + 1), kLeastFontSize, kMostFontSize);
    }
}

// The box of --fit: up to the largest side a JPEG file holds, and up to kLargestPreviewPixels in
// all, since the preview is held whole.
QSize ParseFitBox(const std::string& text) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) {
        throw UsageError{"--fit takes WIDTHxHEIGHT, not \"" + text + "\""};
    }
    // The sides are checked one by one first, which keeps zero and negative numbers out of the
    // product below.
    const QSize box{ParseNumber("--fit", text.substr(0, x), 1, kJpegMaxSide),
                    ParseNumber("--fit", text.substr(x + 1), 1, kJpegMaxSide)};
    // Widened before multiplying: two sides near the JPEG limit, such as 65500 x 65500, make
    // 4,290,250,000, more than a 32-bit int holds. A box of 20000x20000 passes the check on each
    // side but is refused here, with 400,000,000 pixels against the 268,435,456 of 16384x16384.
    if (static_cast<long long>(box.width()) * box.height() > kLargestPreviewPixels) {
        // The "16384x16384" is plain text, not worked out from kLargestPreviewPixels, so the two
        // must be changed together.
        throw UsageError{"--fit " + text + " is too large: a preview holds at most " +
                         std::to_string(kLargestPreviewPixels) + " pixels (16384x16384)"};
    }
    return box;
}

// Takes the whole ParsedOptions because the format is kept beside the options, not inside them.
void ParseFormat(ParsedOptions& parsed, const std::string& text) {
    if (const auto format = SheetFileFormatNamed(text)) {
        parsed.format = *format;
        return;
    }
    throw UsageError{"--format takes " + std::string(kSheetFormatNames) + ", not \"" + text + "\""};
}

// A paper name, checked here and read into the parameters later.
std::string ParsePaper(const std::string& text) {
    // A scratch setup: only whether the name can be read matters here, and what was read into it
    // is dropped. The text itself is returned.
    PageSetup setup;
    if (!ReadPaperName(text, setup)) {
        throw UsageError{"--paper takes A4, A3, A5, Letter, Legal or WIDTHxHEIGHTmm (" +
                         std::to_string(kPaperWidthRange.minimum) + " to " +
                         std::to_string(kPaperWidthRange.maximum) + " mm a side), not \"" + text +
                         "\""};
    }
    return text;
}

// Joined with commas and no spaces, the form --caption itself accepts. A line added to
// kCaptionLineTable shows up in the error message by itself, but the --caption help text lists the
// names by hand.
std::string CaptionNames() {
    std::string names;
    for (const CaptionLineEntry& entry : kCaptionLineTable) {
        names += (names.empty() ? "" : ",") + std::string(entry.name);
    }
    return names;
}

// "name,date,camera": the lines in that order.
std::vector<CaptionLine> ParseCaptionLines(const std::string& text) {
    std::vector<CaptionLine> lines;
    size_t at = 0;
    for (;;) {
        const size_t comma = text.find(',', at);
        // For "name,date" the first pass finds the comma at 4 and takes 4 characters, then at
        // becomes 5; the second finds no comma, and a count of npos takes the rest, "date". After
        // a trailing comma at equals the text's length, which substr allows, giving an empty name
        // to look up.
        const std::string name = text.substr(at, comma == std::string::npos ? comma : comma - at);
        // Names must match exactly: nothing is trimmed, so a space after a comma becomes part of
        // the name.
        const auto* entry = std::ranges::find(kCaptionLineTable, name, &CaptionLineEntry::name);
        if (entry == kCaptionLineTable.end()) {
            throw UsageError{"--caption takes a list of " + CaptionNames() + ", not \"" + text +
                             "\""};
        }
        // Repeats are not filtered out; a name given twice adds its line twice.
        lines.push_back(entry->line);
        if (comma == std::string::npos) {
            return lines;
        }
        at = comma + 1;
    }
}

// "none" is a real choice, AsGiven, so it can undo an earlier --sort. The words are compared
// exactly, in lower case.
PhotoOrder ParseOrder(const std::string& text) {
    if (text == "none") {
        return PhotoOrder::AsGiven;
    }
    if (text == "name") {
        return PhotoOrder::Name;
    }
    if (text == "natural") {
        return PhotoOrder::Natural;
    }
    if (text == "date") {
        return PhotoOrder::CaptureTime;
    }
    throw UsageError{"--sort takes name, natural, date or none, not \"" + text + "\""};
}

// Built at run time, like the two help texts below, so that the printed limits and default follow
// the range constants. The line breaks are placed by hand to suit the help's width.
std::string DpiHelp() {
    return "pixels per inch of a page on paper or in a PDF, " + std::to_string(kDpiRange.minimum) +
           "..\n" + std::to_string(kDpiRange.maximum) + " (default " +
           std::to_string(kDpiRange.initial) + ")\n";
}

std::string PageMarginHelp() {
    return "the paper's margins in millimetres, " + std::to_string(kPageMarginRange.minimum) +
           ".." + std::to_string(kPageMarginRange.maximum) + "\n(default " +
           std::to_string(kPageMarginRange.initial) + "; with a paper)\n";
}

std::string QualityHelp() {
    return "JPEG quality " + std::to_string(kJpegQualityRange.minimum) + ".." +
           std::to_string(kJpegQualityRange.maximum) + " (default " +
           std::to_string(kJpegQualityRange.initial) + ")\n";
}

} // namespace

// Built on the first call and kept until the program ends; being const, it never moves its
// entries, so the pointers and references handed out by the two finders stay valid. Entries hold
// the short name ('\0' for none), the long name, the value's placeholder (empty for a switch), the
// help text and the callback. Switch callbacks ignore their string.
const std::vector<OptionSpec>& Options() {
    static const std::vector<OptionSpec> options{
        {'o', "output", "FILE",
         "the sheet: .jpg/.jpeg (JPEG), .png or .bmp (lossless),\n"
         ".pdf (every page in one document); an existing file is\n"
         "replaced only once the sheet is done; - writes it to\n"
         "standard output (with --format)\n",
         [](ParsedOptions& p, const std::string& v) { p.options.output = v; }},
        {'\0', "format", "FORMAT",
         "jpg, png, bmp or pdf: the sheet's format whatever the\n"
         "output's name; needed with -o -\n",
         [](ParsedOptions& p, const std::string& v) { ParseFormat(p, v); }},
        {'\0', "preset", "NAME|FILE",
         "start from a preset: \"Jak dotąd\" (the defaults),\n"
         "\"Zdjęcia do druku\" (A4 pages at 300 DPI), one saved in\n"
         "the window, or a preset file; --settings, --set and the\n"
         "other options apply over it\n",
         [](ParsedOptions& p, const std::string& v) { p.options.preset = v; }},
        {'s', "settings", "FILE",
         "index parameters from the [Parametry] section of a\n"
         "morvel.ini-style file (Kolumny and Rzedy are ignored)\n",
         [](ParsedOptions& p, const std::string& v) { p.options.settingsFile = v; }},
        {'\0', "set", "KEY=VALUE",
         "one parameter in the settings file's form, e.g.\n"
         "--set DopInfo=1 --set Tlo=white (repeatable); colours\n"
         "also as #rrggbb, #rgb or CSS names; a value outside\n"
         "the window's range is refused\n",
         [](ParsedOptions& p, const std::string& v) {
             // Appends where other callbacks overwrite, so repeated --set options are all kept, in
             // the order given.
             p.options.settings.push_back(ParseSetting(v));
         }},
        {'\0', "title", "TEXT",
         "a title on the sheet with this text (%p and %n: the\n"
         "page number and count with --pages)\n",
         [](ParsedOptions& p, const std::string& v) { p.options.title = v; }},
        {'\0', "background", "COLOUR",
         "the sheet's background colour: #rrggbb, #rgb, a CSS\n"
         "name (white, navy, ...) or the settings file's number\n",
         [](ParsedOptions& p, const std::string& v) {
             // A callback gets only the value, so the option's name for error messages is written
             // again here. Renaming an option means changing both places.
             p.options.background = ParseColour("--background", v);
         }},
        {'\0', "text-colour", "COLOUR", "the colour of the captions and the title\n",
         [](ParsedOptions& p, const std::string& v) {
             p.options.textColour = ParseColour("--text-colour", v);
         }},
        {'\0', "font", "FAMILY[:SIZE]",
         "the font of the captions and the title, e.g. \"DejaVu\n"
         "Sans:10\" (size in points)\n",
         [](ParsedOptions& p, const std::string& v) { ParseFont(p.options, v); }},
        {'\0', "columns", "K", "K columns; rows = photos / K rounded up\n",
         [](ParsedOptions& p, const std::string& v) {
             // Only the count is checked here. How it combines with --rows, --grid and the number
             // of photos is settled by ChooseGrid.
             p.options.columns = ParseGridCount("--columns", v);
         }},
        {'\0', "rows", "R", "R rows; columns = photos / R rounded up\n",
         [](ParsedOptions& p, const std::string& v) {
             p.options.rows = ParseGridCount("--rows", v);
         }},
        {'\0', "grid", "CxR",
         "exactly C columns and R rows\n"
         "(default: 1 column, one row per photo)\n",
         [](ParsedOptions& p, const std::string& v) { p.options.grid = ParseGrid(v); }},
        {'\0', "pages", "",
         "the grid is one page's: the photos flow on to as many\n"
         "pages as they need, in order; pictures are written one\n"
         "file a page (NAME-1.jpg, NAME-2.jpg, ...), a PDF holds\n"
         "them all; %p and %n in the title are the page number\n"
         "and the page count\n",
         [](ParsedOptions& p, const std::string&) { p.options.pages = true; }},
        {'\0', "paper", "PAPER",
         "A4, A3, A5, Letter, Legal or WxHmm (e.g. 100x150mm):\n"
         "each page fills the paper within its margins, the cell\n"
         "size following from the grid; implies --pages\n",
         [](ParsedOptions& p, const std::string& v) { p.options.paper = ParsePaper(v); }},
        {'\0', "landscape", "", "the paper lies on its long side (with a paper)\n",
         [](ParsedOptions& p, const std::string&) { p.options.landscape = true; }},
        {'\0', "dpi", "N", DpiHelp(),
         [](ParsedOptions& p, const std::string& v) {
             p.options.dpi = ParseNumber("--dpi", v, kDpiRange);
         }},
        {'\0', "page-margin", "MM", PageMarginHelp(),
         [](ParsedOptions& p, const std::string& v) {
             p.options.pageMarginMm = ParseNumber("--page-margin", v, kPageMarginRange);
         }},
        {'\0', "fit", "WxH",
         "writes the preview the window shows: the sheet shrunk\n"
         "to fit in W x H (proportions kept, never enlarged)\n",
         [](ParsedOptions& p, const std::string& v) { p.options.fit = ParseFitBox(v); }},
        {'q', "quality", "N", QualityHelp(),
         [](ParsedOptions& p, const std::string& v) {
             p.options.quality = ParseNumber("--quality", v, kJpegQualityRange);
         }},
        {'\0', "sketch", "", "white placeholders instead of photos\n",
         [](ParsedOptions& p, const std::string&) { p.options.sketch = true; }},
        {'\0', "auto-orient", "", "turns each photo upright by its EXIF orientation\n",
         [](ParsedOptions& p, const std::string&) { p.options.photos.autoOrient = true; }},
        {'\0', "srgb", "", "converts photos with an embedded colour profile to sRGB\n",
         [](ParsedOptions& p, const std::string&) { p.options.photos.convertToSrgb = true; }},
        {'\0', "smooth", "",
         "shrinks photos smoothly (Lanczos-3 filter) instead of\n"
         "sampling their pixels\n",
         [](ParsedOptions& p, const std::string&) { p.options.photos.smoothShrink = true; }},
        {'\0', "all-formats", "", "also takes in PNG, GIF, TIFF, WebP, HEIC/HEIF and AVIF\n",
         [](ParsedOptions& p, const std::string&) { p.options.photos.allFormats = true; }},
        {'\0', "caption", "LINES",
         "writes these caption lines under each photo, in this\n"
         "order, from name,dimensions,size,date,camera,lens,\n"
         "exposure,title,rating (comma-separated); the last six\n"
         "come from the photo's metadata, and a photo without one\n"
         "gets an empty line\n",
         [](ParsedOptions& p, const std::string& v) {
             // Replaces the whole list: a second --caption does not add lines to the first.
             p.options.captionLines = ParseCaptionLines(v);
         }},
        {'\0', "elide-names", "",
         "a file name wider than its cell is shortened in its\n"
         "middle with \"\u2026\"\n",
         [](ParsedOptions& p, const std::string&) { p.options.elideNames = true; }},
        {'\0', "sort", "ORDER",
         "name, natural (by name, numbers in it compared as\n"
         "numbers: IMG_2 before IMG_10), date (when taken; photos\n"
         "without a date follow in their order) or none (the\n"
         "order given, the default)\n",
         [](ParsedOptions& p, const std::string& v) { p.options.order = ParseOrder(v); }},
        {'\0', "raw", "",
         "also takes in camera RAW files (CR2, CR3, NEF, ARW, DNG,\n"
         "RAF, ORF, RW2 and the others LibRaw reads), drawn from\n"
         "their embedded previews\n",
         [](ParsedOptions& p, const std::string&) { p.options.photos.rawFiles = true; }},
        {'\0', "keep-going", "",
         "a photo that cannot be decoded is named on standard\n"
         "error and drawn as a white placeholder; without it the\n"
         "first such photo stops the sheet\n",
         [](ParsedOptions& p, const std::string&) { p.options.keepGoing = true; }},
        {'\0', "strict", "",
         "an input left out (not a photo, unreadable, damaged)\n"
         "is an error: exit status 1 and no sheet\n",
         [](ParsedOptions& p, const std::string&) { p.options.strict = true; }},
        {'\0', "quiet", "", "inputs left out are not named on standard error\n",
         [](ParsedOptions& p, const std::string&) { p.options.quiet = true; }},
        {'0', "null", "",
         "the list on standard input holds names ended by NUL\n"
         "bytes (find -print0); reads it when no input is given\n",
         [](ParsedOptions& p, const std::string&) { p.options.nullSeparated = true; }},
        {'j', "jobs", "N", "decoding threads (default: one per core)\n",
         [](ParsedOptions& p, const std::string& v) {
             // Starting at 1 means zero cannot be used to ask for the default; that is had by
             // leaving the option out.
             p.options.jobs = ParseNumber("--jobs", v, 1, kMostJobs);
         }},
        {'\0', "decode-memory", "MB",
         "memory all decoding threads may hold at once (default\n"
         "1024); a photo needing more is skipped\n",
         [](ParsedOptions& p, const std::string& v) {
             p.options.decodeMemoryMb =
                 ParseNumber("--decode-memory", v, kLeastDecodeMemoryMb, kMostDecodeMemoryMb);
         }},
        {'h', "help", "", "this text\n",
         [](ParsedOptions& p, const std::string&) { p.options.help = true; }},
        {'\0', "version", "", "the version\n",
         [](ParsedOptions& p, const std::string&) { p.options.version = true; }},
    };
    return options;
}

// Returns nullptr for an unknown letter and leaves the error to the caller, unlike FindLongOption,
// which throws. Don't pass '\0': it marks entries without a short name and would match the first
// of them. The character '0' is a different value and finds --null.
const OptionSpec* FindShortOption(char name) {
    const auto& options = Options();
    const auto found = std::ranges::find(options, name, &OptionSpec::shortName);
    return found == options.end() ? nullptr : &*found;
}

// The option of that long name, or the only one whose name begins with it.
const OptionSpec& FindLongOption(const std::string& name) {
    // Collects every option the name could be short for. "page" fits both --pages and
    // --page-margin and is refused as ambiguous, while "so" fits only --sort. A new option can
    // therefore make an abbreviation that used to work ambiguous.
    std::vector<const OptionSpec*> matches;
    for (const OptionSpec& option : Options()) {
        // An exact name wins at once, whatever was collected before it. Without this --set could
        // not be used: --settings comes earlier in the table and also begins with "set".
        if (option.longName == name) {
            return option;
        }
        if (option.longName.starts_with(name)) {
            matches.push_back(&option);
        }
    }
    // An empty name does not end here: it is the beginning of every long name, so it is reported
    // below as ambiguous.
    if (matches.empty()) {
        throw UsageError{"unknown option --" + name};
    }
    if (matches.size() > 1) {
        std::string names;
        for (const OptionSpec* match : matches) {
            names += (names.empty() ? "--" : ", --") + match->longName;
        }
        throw UsageError{"option --" + name + " is ambiguous (" + names + ")"};
    }
    // The vector of matches is local, but its pointers lead into the static table, so the
    // reference outlives this call.
    return *matches.front();
}

// Walks the arguments, giving each option its value.

} // namespace morvel::cli
