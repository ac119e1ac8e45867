#pragma once

#include "index/SheetParameters.h"
#include "picture/Raster.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace morvel {

// Where everything of a sheet goes, in plain numbers; painting is done elsewhere.

struct SheetLayout {
    int sheetWidth = 0;
    int gridHeight = 0;
    int titleBand = 0; // title line height + margin with a title, else 0
    int sheetHeight = 0;
};

// titleLineHeight is the text height of "A" in the title font (only used with a title).
SheetLayout ComputeSheetLayout(const SheetParameters& parameters, int titleLineHeight);

// Every caption line: the name --caption gives it, the box that turns it on, and whether its text
// comes from the photo's metadata.
struct CaptionLineEntry {
    CaptionLine line;
    std::string_view name;
    bool SheetParameters::*shown;
    bool fromMetadata;
};
inline constexpr std::array kCaptionLineTable{
    CaptionLineEntry{CaptionLine::Name, "name", &SheetParameters::infoName, false},
    CaptionLineEntry{CaptionLine::Dimensions, "dimensions", &SheetParameters::infoDimensions,
                     false},
    CaptionLineEntry{CaptionLine::Size, "size", &SheetParameters::infoSize, false},
    CaptionLineEntry{CaptionLine::Date, "date", &SheetParameters::infoDate, true},
    CaptionLineEntry{CaptionLine::Camera, "camera", &SheetParameters::infoCamera, true},
    CaptionLineEntry{CaptionLine::Lens, "lens", &SheetParameters::infoLens, true},
    CaptionLineEntry{CaptionLine::Exposure, "exposure", &SheetParameters::infoExposure, true},
    CaptionLineEntry{CaptionLine::Title, "title", &SheetParameters::infoTitle, true},
    CaptionLineEntry{CaptionLine::Rating, "rating", &SheetParameters::infoRating, true},
};
const CaptionLineEntry& CaptionLineEntryOf(CaptionLine line);

// Whether any caption line's box is ticked (whether captions are added or not).
bool AnyCaptionLineTicked(const SheetParameters& parameters);

// The caption lines of a cell, in the order they are written: the ticked ones, in the parameters'
// caption order, each once.
std::vector<CaptionLine> EnabledCaptionLines(const SheetParameters& parameters);

// Whether the sheet's captions need the photos' metadata.
bool CaptionsNeedMetadata(const SheetParameters& parameters);

struct PhotoArea {
    int availableWidth = 0;
    int availableHeight = 0;
    int captionLineCount = 0;
    bool holdsPhotos() const { return availableWidth > 0 && availableHeight > 0; }
};

PhotoArea ComputePhotoArea(const SheetParameters& parameters, int lineHeight);

// Drawn size of a photo in single precision: fitted into the area (keeping proportions) when it
// reaches the area in either direction or enlarging is on, else its natural size.
struct FittedSize {
    float width = 0;
    float height = 0;
};
FittedSize FitPhotoSize(int width, int height, int availableWidth, int availableHeight,
                        bool enlargeSmall);

struct CellPlacement {
    std::optional<PixelRect> photo; // none when the area holds no photo
    int captionTop = 0;             // top of the first caption line
};

// The photo rectangle and the caption block of the cell in row r, column col for a photo of
// width x height pixels.
CellPlacement PlaceCell(const SheetParameters& parameters, const PhotoArea& area, int lineHeight,
                        int titleBand, int row, int col, int width, int height);

// x of a caption line of text width textWidth in the cell starting at cellLeft.
int CaptionX(const SheetParameters& parameters, int cellLeft, int textWidth);

// Top-left corner of the title line's box.
struct TextPosition {
    int x = 0;
    int y = 0;
    bool operator==(const TextPosition&) const = default;
};
TextPosition PlaceTitle(const SheetParameters& parameters, const SheetLayout& sheet,
                        int titleWidth);

// Where the background picture goes for its layout.
struct BackgroundPlacement {
    enum class Kind { None, Tiled, Natural, Stretched } kind = Kind::None;
    int x = 0; // Natural: the top-left corner
    int y = 0;
    PixelRect target; // Stretched: the rectangle
};
BackgroundPlacement PlaceBackground(BackgroundLayout layout, int pictureWidth, int pictureHeight,
                                    int sheetWidth, int sheetHeight);

} // namespace morvel
