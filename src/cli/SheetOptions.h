#pragma once

#include "index/ParameterRanges.h"
#include "index/SheetParameters.h"
#include "picture/DecodeMemory.h"
#include "picture/PhotoOptions.h"
#include "picture/SheetWriter.h"

#include <QRgb>
#include <QSize>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvel::cli {

// The input and the output that name the standard streams.
inline constexpr std::string_view kStandardStream = "-";
inline constexpr std::string_view kStandardInputList = "@-";

// "-" and "@-": the list on standard input.
inline bool ReadsStandardInput(std::string_view input) {
    return input == kStandardStream || input == kStandardInputList;
}

// The names --format takes (SheetFileFormatNamed), for messages.
inline constexpr std::string_view kSheetFormatNames = "jpg, png, bmp or pdf";

// The order --sort puts the photos in: as given, by name (as the window's header sorts), or by
// when they were taken.
enum class PhotoOrder { AsGiven, Name, Natural, CaptureTime };

// What the command line asks for, before any file is touched.
struct SheetOptions {
    std::vector<std::string> inputs; // photo files, folders, @list files, "-" or "@-"
    std::string output;              // a file, or "-" for standard output
    // From --format, else from the output's extension; SheetFileFormat::Pdf for a PDF document.
    SheetFileFormat format = SheetFileFormat::Jpeg;
    std::string preset;  // --preset NAME|FILE
    std::string project; // the project file among the inputs
    // The project's photos, once read: taken in as a list file's are, where the project stands.
    std::vector<std::string> projectPhotos;
    std::string settingsFile;
    std::vector<std::pair<std::string, std::string>> settings; // --set KEY=VALUE, in order
    std::optional<int> columns;
    std::optional<int> rows;
    std::optional<std::pair<int, int>> grid; // --grid CxR
    std::optional<QSize> fit;                // --fit WxH: the preview of the sheet in that box
    int quality = kJpegQualityRange.initial;
    bool sketch = false;
    bool pages = false;                    // --pages (or --paper): the grid is one page's
    std::string paper;                     // --paper as given; empty: the settings' paper
    bool landscape = false;                // --landscape
    std::optional<int> dpi;                // --dpi
    std::optional<int> pageMarginMm;       // --page-margin
    std::optional<std::string> title;      // --title: the title on, with this text
    std::optional<QRgb> background;        // --background
    std::optional<QRgb> textColour;        // --text-colour: the captions' and the title's
    std::optional<std::string> fontFamily; // --font FAMILY[:SIZE]: the captions' and the title's
    std::optional<int> fontSize;
    PhotoOptions photos; // the photo options the flags turn on, over those of the settings
    // --caption: the caption lines in their order, over those of the settings.
    std::optional<std::vector<CaptionLine>> captionLines;
    bool elideNames = false;                // --elide-names
    PhotoOrder order = PhotoOrder::AsGiven; // --sort
    bool keepGoing = false;     // a photo that cannot be drawn becomes a placeholder, not the end
    bool strict = false;        // an input left out at intake is an error
    bool quiet = false;         // inputs left out are not named
    bool nullSeparated = false; // the standard-input list holds NUL-separated names
    int jobs = 0;               // 0: one per core
    int decodeMemoryMb = int(kDefaultDecodeMemoryBytes / (1024 * 1024));
    bool help = false;
    bool version = false;

    bool toStandardOutput() const { return output == kStandardStream; }
    bool writesPdf() const { return format == SheetFileFormat::Pdf; }
};

// Parses argv (without the program name) in getopt_long's conventions: "-q50", "-q 50",
// "--quality=50", "--quality 50", unambiguous prefixes of long options, bundled short options
// ("-0j2"), inputs among the options, and "--" before inputs only. Throws UsageError on anything
// it cannot take.
SheetOptions ParseSheetOptions(const std::vector<std::string>& arguments);

struct UsageError {
    std::string message;
};

const std::string& UsageText();

// Every option's long name with its dashes ("--output"), in the order of the help.
std::vector<std::string> LongOptionNames();

} // namespace morvel::cli
