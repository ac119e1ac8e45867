#pragma once

#include "index/ParameterRanges.h"
#include "picture/PhotoOptions.h"

#include <QRgb>
#include <QString>
#include <string>
#include <vector>

namespace morvel {

// Item index = value; None stands for a drop-down list with no selected item.
enum class TextAlignment : int { None = -1, Left = 0, Centre = 1, Right = 2 };
enum class TitlePosition : int { None = -1, Top = 0, Bottom = 1 };
enum class BackgroundLayout : int {
    None = -1,
    Tiled = 0,
    NaturalSize = 1,
    NaturalSizeCentred = 2,
    Stretched = 3,
    StretchedProportional = 4,
};

// The caption lines a cell can have, in the order the window writes them.
enum class CaptionLine { Name, Dimensions, Size, Date, Camera, Lens, Exposure, Title, Rating };

enum class ComposeMode : int { Sketch = 0, Full = 1 };

// The paper a paged sheet is laid on; SheetSize: no paper, each page is the sheet's own pixel size.
enum class PaperKind : int {
    None = -1,
    SheetSize = 0,
    A4 = 1,
    A3 = 2,
    A5 = 3,
    Letter = 4,
    Legal = 5,
    Custom = 6, // paperWidthMm x paperHeightMm
};

// Ranges of the page settings; the paper's sides and margins in millimetres.
inline constexpr ParameterRange kPaperWidthRange{10, 5000, 210};
inline constexpr ParameterRange kPaperHeightRange{10, 5000, 297};
inline constexpr ParameterRange kDpiRange{72, 1200, 300};
inline constexpr ParameterRange kPageMarginRange{0, 100, 10};

// How the photos are laid on pages. With paging off a sheet is one picture of the whole grid,
// and the other fields play no part.
struct PageSetup {
    bool paged = false; // the grid is one page's; the photos flow on to as many pages as needed
    PaperKind paper = PaperKind::SheetSize;
    int paperWidthMm = kPaperWidthRange.initial; // PaperKind::Custom, portrait
    int paperHeightMm = kPaperHeightRange.initial;
    bool landscape = false;
    int dpi = kDpiRange.initial;
    int marginMm = kPageMarginRange.initial;
    bool operator==(const PageSetup&) const = default;
};

inline constexpr QRgb kWhite = 0xFFFFFFFF;
inline constexpr QRgb kBlack = 0xFF000000;
inline constexpr int kEastEuropeCharset = 238;

// A font as the composer uses it. The character set is kept and stored, not used for rendering.
struct FontSpec {
    QString name = QStringLiteral("Arial");
    int charset = kEastEuropeCharset;
    QRgb colour = kWhite;
    int size = 8; // points; 8 pt is 11 px high
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool operator==(const FontSpec&) const = default;
};

// Everything that decides what a sheet looks like. Lengths are pixels of the sheet.
struct SheetParameters {
    int cellWidth = kCellWidthRange.initial;
    int cellHeight = kCellHeightRange.initial;
    int columns = kColumnsRange.initial; // up to the column maximum
    int rows = kRowsRange.initial;       // up to the row maximum
    int margin = kMarginRange.initial;
    bool enlargeSmall = false;
    bool addCaptions = false;
    bool infoName = true;
    bool infoDimensions = false;
    bool infoSize = false;
    bool infoDate = false;     // when the photo was taken
    bool infoCamera = false;   // the camera's make and model
    bool infoLens = false;     // the lens model
    bool infoExposure = false; // shutter, aperture, ISO, focal length
    bool infoTitle = false;    // the photo's title or description
    bool infoRating = false;   // its rating in stars
    // The order of the caption lines; empty: the order of CaptionLine. Lines whose boxes are off
    // are left out either way.
    std::vector<CaptionLine> captionOrder;
    bool elideNames = false; // a file name wider than the cell is shortened in its middle
    FontSpec captionFont;
    TextAlignment infoAlignment = TextAlignment::Centre;
    QRgb backgroundColour = kBlack;
    bool useBackgroundFile = false;
    std::string backgroundFile; // full path, file system bytes
    BackgroundLayout backgroundLayout = BackgroundLayout::Tiled;
    bool addTitle = false;
    QString titleText;
    TitlePosition titlePosition = TitlePosition::Top;
    TextAlignment titleAlignment = TextAlignment::Centre;
    FontSpec titleFont;
    int jpegQuality = kJpegQualityRange.initial;
    PhotoOptions photos;
    PageSetup pages;
    // The window's sketch shows the photos, filled in as they are read; sheets do not change.
    bool photosInSketch = false;
    bool operator==(const SheetParameters&) const = default;
};

} // namespace morvel
