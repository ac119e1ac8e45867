/*
 * Computes where everything on the index sheet goes, as plain arithmetic without drawing or kept
 * state. ComputePhotoArea counts the lines that EnabledCaptionLines lets through; PlaceCell then
 * needs that area together with the same line height and the title band from ComputeSheetLayout,
 * or photos, captions and title no longer line up. Quotients and centring shifts are rounded to
 * single precision and coordinates truncated, so reordering the arithmetic can move an edge by a
 * pixel.
 */
#include "index/CellLayout.h"

#include <algorithm>
#include <cmath>

namespace morvel {

namespace {

// A quotient computed in double precision, then rounded to single precision.
float SingleQuotient(double numerator, double denominator) {
    return static_cast<float>(numerator / denominator);
}

// Rounds towards zero, so -2.5 becomes -2, not -3.
int Truncate(double value) {
    return static_cast<int>(std::trunc(value));
}

// |length - drawn| / 2 in single precision: the centring shift of a drawn photo.
float HalfDistance(int length, float drawn) {
    return static_cast<float>(std::fabs(length - static_cast<double>(drawn)) * 0.5);
}

} // namespace

// Cells of 200 by 200 in 4 columns and 3 rows, with a title line of 20 and a margin of 10, give a
// grid of 800 by 600, a band of 30 and a sheet height of 630.
SheetLayout ComputeSheetLayout(const SheetParameters& parameters, int titleLineHeight) {
    SheetLayout sheet;
    sheet.sheetWidth = parameters.cellWidth * parameters.columns;
    sheet.gridHeight = parameters.cellHeight * parameters.rows;
    sheet.titleBand = parameters.addTitle ? titleLineHeight + parameters.margin : 0;
    sheet.sheetHeight = sheet.gridHeight + sheet.titleBand;
    return sheet;
}

// The table is indexed by the line.
static_assert([] {
    // Checked at compile time: a table entry out of order stops the build, which lets
    // CaptionLineEntryOf index without searching.
    for (std::size_t j = 0; j < kCaptionLineTable.size(); ++j) {
        if (static_cast<std::size_t>(kCaptionLineTable[j].line) != j) {
            return false;
        }
    }
    return true;
}());

const CaptionLineEntry& CaptionLineEntryOf(CaptionLine line) {
    return kCaptionLineTable[static_cast<std::size_t>(line)];
}

// Looks at the ticks alone and ignores addCaptions, unlike EnabledCaptionLines.
bool AnyCaptionLineTicked(const SheetParameters& parameters) {
    return std::ranges::any_of(
        kCaptionLineTable, [&](const CaptionLineEntry& entry) { return parameters.*entry.shown; });
}

// Returns the lines to draw, from top to bottom. A line missing from a non-empty captionOrder is
// left out even when ticked, and a repeated one keeps its first place.
std::vector<CaptionLine> EnabledCaptionLines(const SheetParameters& parameters) {
    std::vector<CaptionLine> lines;
    if (!parameters.addCaptions) {
        return lines;
    }
    std::vector<CaptionLine> order = parameters.captionOrder;
    // An empty order stands for the table's own order.
    if (order.empty()) {
        for (const CaptionLineEntry& entry : kCaptionLineTable) {
            order.push_back(entry.line);
        }
    }
    for (const CaptionLine line : order) {
        if (parameters.*CaptionLineEntryOf(line).shown &&
            std::ranges::find(lines, line) == lines.end()) {
            lines.push_back(line);
        }
    }
    return lines;
}

bool CaptionsNeedMetadata(const SheetParameters& parameters) {
    return std::ranges::any_of(EnabledCaptionLines(parameters), [](CaptionLine line) {
        return CaptionLineEntryOf(line).fromMetadata;
    });
}

// The margin is taken off both sides, the captions off the height only: a 200 by 200 cell with
// margin 10 and two lines of 15 leaves 180 by 150. The results can be zero or negative, so callers
// ask holdsPhotos before dividing by them.
PhotoArea ComputePhotoArea(const SheetParameters& parameters, int lineHeight) {
    PhotoArea area;
    area.captionLineCount = static_cast<int>(EnabledCaptionLines(parameters).size());
    area.availableWidth = parameters.cellWidth - 2 * parameters.margin;
    area.availableHeight =
        parameters.cellHeight - 2 * parameters.margin - area.captionLineCount * lineHeight;
    return area;
}

// Scales to the largest size that fits with the proportions kept: 400 by 300 in an area of 180 by
// 150 has aspect 1.33 against 1.2, so the width becomes 180 and the height 300 / (400 / 180) =
// 135. All four sizes must be positive, which PlaceCell checks first.
FittedSize FitPhotoSize(int width, int height, int availableWidth, int availableHeight,
                        bool enlargeSmall) {
    const double w = width;
    const double h = height;
    const float heightAtFullWidth = SingleQuotient(h, w / availableWidth);
    const float widthAtFullHeight = SingleQuotient(w, h / availableHeight);
    const float photoAspect = SingleQuotient(w, h);
    const float areaAspect = SingleQuotient(availableWidth, availableHeight);

    // A photo smaller on both sides keeps its own size unless enlarging is on.
    if (width < availableWidth && height < availableHeight && !enlargeSmall) {
        return {static_cast<float>(width), static_cast<float>(height)};
    }
    if (photoAspect > areaAspect) {
        return {static_cast<float>(availableWidth), heightAtFullWidth};
    }
    if (photoAspect < areaAspect) {
        return {widthAtFullHeight, static_cast<float>(availableHeight)};
    }
    return {static_cast<float>(availableWidth), static_cast<float>(availableHeight)};
}

CellPlacement PlaceCell(const SheetParameters& parameters, const PhotoArea& area, int lineHeight,
                        int titleBand, int row, int col, int width, int height) {
    const bool titleOnTop = parameters.titlePosition == TitlePosition::Top;
    CellPlacement placement;
    // Counted up from the cell's bottom edge: in row 0 of the example, 200 - 10 - 30 = 160, or 190
    // below a title band of 30. It is set even for a cell that gets no photo.
    placement.captionTop = (row + 1) * parameters.cellHeight - parameters.margin -
                           area.captionLineCount * lineHeight + (titleOnTop ? titleBand : 0);

    // A cell whose photo area is empty (margins or captions take it all) gets no photo.
    if (!area.holdsPhotos() || width < 1 || height < 1) {
        return placement;
    }

    const FittedSize drawn = FitPhotoSize(width, height, area.availableWidth, area.availableHeight,
                                          parameters.enlargeSmall);
    // With captions the photo sits one margin below the cell's top, leaving the space beneath to
    // the text; without them it is centred vertically.
    float yOffset = area.captionLineCount > 0 ? static_cast<float>(parameters.margin)
                                              : HalfDistance(parameters.cellHeight, drawn.height);
    if (titleOnTop) {
        yOffset = static_cast<float>(titleBand + static_cast<double>(yOffset));
    }
    const float xOffset = HalfDistance(parameters.cellWidth, drawn.width);

    PixelRect rect;
    rect.left = Truncate(static_cast<double>(col) * parameters.cellWidth + xOffset);
    rect.top = Truncate(static_cast<double>(row) * parameters.cellHeight + yOffset);
    // Right and bottom start from the already truncated left and top. The 180 by 135 photo in row
    // 1, column 1, under a band of 30, gets left 210, top 240, right 390 and bottom 375.
    rect.right = Truncate(rect.left + static_cast<double>(drawn.width));
    rect.bottom = Truncate(rect.top + static_cast<double>(drawn.height));
    placement.photo = rect;
    return placement;
}

int CaptionX(const SheetParameters& parameters, int cellLeft, int textWidth) {
    switch (parameters.infoAlignment) {
    case TextAlignment::Left:
        return cellLeft + parameters.margin;
    case TextAlignment::Centre:
        // Text wider than the cell starts left of it: (200 - 230) / 2 is -15.
        return cellLeft + (parameters.cellWidth - textWidth) / 2;
    case TextAlignment::Right:
        return cellLeft + parameters.cellWidth - textWidth - parameters.margin;
    case TextAlignment::None:
        break;
    }
    return cellLeft; // a list with no selection: the cell's own edge, without the margin
}

TextPosition PlaceTitle(const SheetParameters& parameters, const SheetLayout& sheet,
                        int titleWidth) {
    TextPosition position;
    switch (parameters.titleAlignment) {
    case TextAlignment::Right:
        position.x = sheet.sheetWidth - titleWidth - parameters.margin;
        break;
    case TextAlignment::Centre:
        // The halves are truncated separately: a sheet of 800 and a title of 101 give 400 - 50 =
        // 350, where halving the difference would give 349.
        position.x = sheet.sheetWidth / 2 - titleWidth / 2;
        break;
    case TextAlignment::Left:
    case TextAlignment::None:
        position.x = parameters.margin;
        break;
    }
    // At the bottom the text starts right where the grid ends (630 - 30 = 600) and the band's
    // margin lies below it; at the top the margin lies above it.
    position.y = parameters.titlePosition == TitlePosition::Bottom
                     ? sheet.sheetHeight - sheet.titleBand
                     : parameters.margin;
    return position;
}

BackgroundPlacement PlaceBackground(BackgroundLayout layout, int pictureWidth, int pictureHeight,
                                    int sheetWidth, int sheetHeight) {
    using Kind = BackgroundPlacement::Kind;
    BackgroundPlacement placement;
    // Returns before a kind is chosen, which also keeps the divisions below away from zero picture
    // sizes.
    if (pictureWidth < 1 || pictureHeight < 1) {
        return placement;
    }
    switch (layout) {
    case BackgroundLayout::Tiled:
        placement.kind = Kind::Tiled;
        break;
    case BackgroundLayout::NaturalSize:
        placement.kind = Kind::Natural;
        break;
    case BackgroundLayout::NaturalSizeCentred:
        placement.kind = Kind::Natural;
        // Negative for a picture larger than the sheet, whose middle part is then what shows: (800
        // - 1000) / 2 is -100.
        placement.x = (sheetWidth - pictureWidth) / 2;
        placement.y = (sheetHeight - pictureHeight) / 2;
        break;
    case BackgroundLayout::Stretched:
        placement.kind = Kind::Stretched;
        placement.target = {0, 0, sheetWidth, sheetHeight};
        break;
    case BackgroundLayout::StretchedProportional: {
        const double iw = pictureWidth;
        const double ih = pictureHeight;
        const float heightAtSheetWidth = SingleQuotient(ih, iw / sheetWidth);
        const float widthAtSheetHeight = SingleQuotient(iw, ih / sheetHeight);
        const float pictureAspect = SingleQuotient(iw, ih);
        const float sheetAspect = SingleQuotient(sheetWidth, sheetHeight);
        placement.kind = Kind::Stretched;
        // Fills the whole sheet when the aspects are equal; otherwise one of the branches below
        // narrows it.
        placement.target = {0, 0, sheetWidth, sheetHeight};
        if (pictureAspect > sheetAspect) {
            // A picture of 400 by 200 on a sheet of 800 by 630 is 400 high at full width, so top
            // is 115 and the target ends at 515, with equal strips above and below.
            const int top = Truncate((sheetHeight - static_cast<double>(heightAtSheetWidth)) * 0.5);
            placement.target = {0, top, sheetWidth, sheetHeight - top};
        } else if (pictureAspect < sheetAspect) {
            // The same for a picture narrower in proportion than the sheet, with the strips at the
            // left and right.
            const int left = Truncate((sheetWidth - static_cast<double>(widthAtSheetHeight)) * 0.5);
            placement.target = {left, 0, sheetWidth - left, sheetHeight};
        }
        break;
    }
    case BackgroundLayout::None:
        break;
    }
    return placement;
}

} // namespace morvel
