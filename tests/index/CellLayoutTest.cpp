/*
 * Checks the arithmetic of the contact sheet with fixed numbers: where photos, captions, the title
 * and the background picture go. The photo tests follow the layout's own path, first the area left
 * for a photo in a cell, then the placement of one cell from that area. Line heights and text
 * widths are passed in as plain integers, so the results do not depend on installed fonts. Many
 * expected values pin down how halves and fractions are dropped, so a change in rounding shows up
 * here.
 */
#include "index/CellLayout.h"

#include <gtest/gtest.h>

namespace morvel {

// GoogleTest finds PrintTo through the namespace of its argument, so it stands in morvel beside
// the type and outside the unnamed namespace.
void PrintTo(const PixelRect& r, std::ostream* out) {
    *out << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}

namespace {

SheetParameters Cells200() {
    return SheetParameters{};
} // 200 x 200, margin 10

// Sets all three line switches explicitly, so the cases do not lean on their defaults.
SheetParameters WithCaptions(bool name, bool dimensions, bool size) {
    SheetParameters p;
    p.addCaptions = true;
    p.infoName = name;
    p.infoDimensions = dimensions;
    p.infoSize = size;
    return p;
}

// The title band is given separately because PlaceCell takes it as an argument and does not work
// it out from the parameters.
struct PlacementCase {
    const char* what;
    SheetParameters parameters;
    int titleBand;
    int row;
    int col;
    int width;
    int height;
    PixelRect expected;
};

TEST(CellPlacement, PhotoRectanglesOfTheWorkedExamples) {
    SheetParameters enlarge;
    enlarge.enlargeSmall = true;
    SheetParameters tall;
    tall.cellWidth = 120;
    tall.cellHeight = 320;
    SheetParameters titled;
    titled.addTitle = true;

    // The default area is 180 x 180 from (10, 10). A photo of 1600 x 1200 becomes 180 x 135 and
    // its top is 10 + 22.5, cut to 32. With caption lines the photo moves to the top of the area
    // instead: two lines leave 152, yet the top is 10. One line leaves 166, so the portrait is
    // 124.5 wide, its left edge 37.75 becomes 37 and its right edge 161.
    const std::vector<PlacementCase> cases{
        {"large photo fitted", Cells200(), 0, 0, 0, 1600, 1200, {10, 32, 190, 167}},
        {"same photo in row 1, column 2", Cells200(), 0, 1, 2, 1600, 1200, {410, 232, 590, 367}},
        {"small photo keeps its size", Cells200(), 0, 0, 0, 100, 50, {50, 75, 150, 125}},
        {"small photo enlarged", enlarge, 0, 0, 0, 100, 50, {10, 55, 190, 145}},
        {"half pixels of centring dropped", Cells200(), 0, 0, 0, 101, 51, {49, 74, 150, 125}},
        {"photo as large as the area is fitted", Cells200(), 0, 0, 0, 180, 180, {10, 10, 190, 190}},
        {"one pixel narrower keeps its size", Cells200(), 0, 0, 0, 179, 100, {10, 50, 189, 150}},
        {"single precision makes 220 whole", tall, 0, 0, 0, 135, 297, {10, 50, 110, 270}},
        {"two caption lines",
         WithCaptions(true, true, false),
         0,
         0,
         0,
         1600,
         1200,
         {10, 10, 190, 145}},
        {"dimensions line only, portrait",
         WithCaptions(false, true, false),
         0,
         0,
         0,
         1200,
         1600,
         {37, 10, 161, 176}},
        {"captions on but every line off",
         WithCaptions(false, false, false),
         0,
         0,
         0,
         1600,
         1200,
         {10, 32, 190, 167}},
        {"title on top moves the cell down", titled, 24, 0, 0, 1600, 1200, {10, 56, 190, 191}},
    };
    for (const PlacementCase& c : cases) {
        const int lineHeight = 14;
        const PhotoArea area = ComputePhotoArea(c.parameters, lineHeight);
        const CellPlacement placement =
            PlaceCell(c.parameters, area, lineHeight, c.titleBand, c.row, c.col, c.width, c.height);
        // Stops before the dereference below, since a cell without room has no photo rectangle.
        ASSERT_TRUE(placement.photo.has_value()) << c.what;
        EXPECT_EQ(*placement.photo, c.expected) << c.what;
    }
}

TEST(CellPlacement, CaptionBlockEndsOneMarginAboveTheCellBottom) {
    const int lineHeight = 14;
    SheetParameters p = WithCaptions(true, true, false);
    // Two lines: 200 - 2 * 10 - 2 * 14 = 152 for the photo, and the captions start at 200 - 10 -
    // 28 = 162.
    EXPECT_EQ(ComputePhotoArea(p, lineHeight).availableHeight, 152);
    EXPECT_EQ(
        PlaceCell(p, ComputePhotoArea(p, lineHeight), lineHeight, 0, 0, 0, 1600, 1200).captionTop,
        162);

    p = WithCaptions(false, true, false);
    // One line less gives 14 pixels back to both: 166 for the photo and 176 for the caption.
    EXPECT_EQ(ComputePhotoArea(p, lineHeight).availableHeight, 166);
    EXPECT_EQ(
        PlaceCell(p, ComputePhotoArea(p, lineHeight), lineHeight, 0, 0, 0, 1200, 1600).captionTop,
        176);

    p.addTitle = true; // on top: every caption moves down by the band
    EXPECT_EQ(
        PlaceCell(p, ComputePhotoArea(p, lineHeight), lineHeight, 24, 1, 0, 1200, 1600).captionTop,
        200 + 176 + 24);
}

TEST(CellPlacement, CaptionSwitchesHaveNoEffectWhileCaptionsAreOff) {
    SheetParameters p;
    // All three lines are ticked but addCaptions stays off, so none is counted and the area keeps
    // its full 180.
    p.infoName = p.infoDimensions = p.infoSize = true;
    const PhotoArea area = ComputePhotoArea(p, 14);
    EXPECT_EQ(area.captionLineCount, 0);
    EXPECT_EQ(area.availableHeight, 180);
}

TEST(CellPlacement, AnEmptyPhotoAreaGetsNoPhotoButKeepsItsCaptions) {
    SheetParameters noRoom;
    noRoom.margin = 100; // the area is 0 x 0
    SheetParameters overfull = WithCaptions(true, true, true);
    overfull.cellHeight = 50; // 50 - 20 - 3 * 14 < 0
    // One area is exactly zero and the other negative, and neither may hold a photo. The captions
    // keep their usual place: for the overfull cell 50 - 10 - 42 = -2, above the cell's own top
    // edge.
    for (const SheetParameters& p : {noRoom, overfull}) {
        const PhotoArea area = ComputePhotoArea(p, 14);
        EXPECT_FALSE(area.holdsPhotos());
        const CellPlacement placement = PlaceCell(p, area, 14, 0, 0, 1, 1600, 1200);
        EXPECT_FALSE(placement.photo.has_value());
        EXPECT_EQ(placement.captionTop, p.cellHeight - p.margin - area.captionLineCount * 14);
    }
}

TEST(FitPhoto, QuotientsAreRoundedToSinglePrecision) {
    // The width limits the fit: 297 * 100 / 135 is 220. The comparison is exact on purpose,
    // because a result slightly below 220 would lose a whole pixel once it is cut to an integer.
    const FittedSize size = FitPhotoSize(135, 297, 100, 300, false);
    EXPECT_EQ(size.width, 100.0f);
    EXPECT_EQ(size.height, 220.0f);
    // With equal aspects either side could set the scale, and both must come out at exactly 180.
    const FittedSize equalAspects = FitPhotoSize(360, 360, 180, 180, false);
    EXPECT_EQ(equalAspects.width, 180.0f);
    EXPECT_EQ(equalAspects.height, 180.0f);
}

TEST(SheetLayout, SizeAndTitleBand) {
    SheetParameters p;
    p.columns = 3;
    p.rows = 2;
    p.cellWidth = 150;
    p.cellHeight = 100;
    SheetLayout sheet = ComputeSheetLayout(p, 13);
    EXPECT_EQ(sheet.sheetWidth, 450);
    EXPECT_EQ(sheet.sheetHeight, 200);
    EXPECT_EQ(sheet.titleBand, 0);

    p.addTitle = true;
    sheet = ComputeSheetLayout(p, 13);
    // The band is 10 more than the line height of 13, and the sheet grows by the whole band, from
    // 200 to 223.
    EXPECT_EQ(sheet.titleBand, 23);
    EXPECT_EQ(sheet.sheetHeight, 223);
}

TEST(TitlePlacement, AlignmentAndPosition) {
    SheetParameters p;
    p.addTitle = true;
    // A sheet of 200 x 200 with a band of 23 makes 223 in height. The title is 51 wide in every
    // case.
    const SheetLayout sheet{200, 200, 23, 223};
    struct Case {
        TextAlignment alignment;
        TitlePosition position;
        TextPosition expected;
    };
    // Right gives 200 - 51 - 10 = 139. At the bottom the title starts at 200, where the cells end,
    // and with None for both it lands where Left and Top would put it.
    const std::vector<Case> cases{
        {TextAlignment::Centre, TitlePosition::Top, {75, 10}}, // 100 - 25, not 149 / 2
        {TextAlignment::Right, TitlePosition::Top, {200 - 51 - 10, 10}},
        {TextAlignment::Left, TitlePosition::Bottom, {10, 200}},
        {TextAlignment::None, TitlePosition::None, {10, 10}},
    };
    for (const Case& c : cases) {
        p.titleAlignment = c.alignment;
        p.titlePosition = c.position;
        EXPECT_EQ(PlaceTitle(p, sheet, 51), c.expected) << static_cast<int>(c.alignment);
    }
}

TEST(CaptionPlacement, XRuleByAlignment) {
    SheetParameters p;
    const int cellLeft = 400;
    // Centring halves the free space as a whole, 149 / 2 = 74, which gives 474; the title halves
    // both widths separately. None starts at the cell's edge without the margin.
    const std::vector<std::pair<TextAlignment, int>> cases{
        {TextAlignment::Left, 410},
        {TextAlignment::Centre, 400 + (200 - 51) / 2},
        {TextAlignment::Right, 400 + 200 - 51 - 10},
        {TextAlignment::None, 400},
    };
    for (const auto& [alignment, expected] : cases) {
        p.infoAlignment = alignment;
        EXPECT_EQ(CaptionX(p, cellLeft, 51), expected);
    }
    p.infoAlignment = TextAlignment::Centre; // wider than the cell: runs out to both sides
    // (200 - 261) / 2 is -30.5, and integer division cuts towards zero, so the result is -30 and
    // not -31.
    EXPECT_EQ(CaptionX(p, 0, 261), -30);
}

TEST(BackgroundPlacement, LayoutsOfTheWorkedExamples) {
    using Kind = BackgroundPlacement::Kind;
    const BackgroundPlacement wide =
        PlaceBackground(BackgroundLayout::StretchedProportional, 300, 100, 200, 200);
    EXPECT_EQ(wide.kind, Kind::Stretched);
    // The picture shrinks to 200 x 66.7 and is centred from 66.7 to 133.3. The edges go outwards
    // to whole pixels, 66 and 134.
    EXPECT_EQ(wide.target, (PixelRect{0, 66, 200, 134}));
    EXPECT_EQ(PlaceBackground(BackgroundLayout::StretchedProportional, 640, 480, 800, 600).target,
              (PixelRect{0, 0, 800, 600}));
    // The fitted height is 600, which leaves 6.5 above and below: 6.5 goes down to 6 and 606.5 up
    // to 607.
    EXPECT_EQ(PlaceBackground(BackgroundLayout::StretchedProportional, 1024, 768, 800, 613).target,
              (PixelRect{0, 6, 800, 607}));
    EXPECT_EQ(PlaceBackground(BackgroundLayout::StretchedProportional, 100, 300, 200, 200).target,
              (PixelRect{66, 0, 134, 200}));

    const BackgroundPlacement centred =
        PlaceBackground(BackgroundLayout::NaturalSizeCentred, 203, 100, 200, 200);
    EXPECT_EQ(centred.kind, Kind::Natural);
    // (200 - 203) / 2 is -1.5, cut towards zero to -1. A picture wider than the sheet keeps its
    // size and starts left of it.
    EXPECT_EQ(centred.x, -1);
    EXPECT_EQ(centred.y, 50);
    // Plain stretching ignores the proportions: a square of 5 x 5 covers the whole 300 x 200.
    EXPECT_EQ(PlaceBackground(BackgroundLayout::Stretched, 5, 5, 300, 200).target,
              (PixelRect{0, 0, 300, 200}));
    EXPECT_EQ(PlaceBackground(BackgroundLayout::None, 5, 5, 300, 200).kind, Kind::None);
}

} // namespace
} // namespace morvel
