// Papers, their printable areas at a resolution, and the cell size a grid gets on them.
#include "index/Paper.h"
#include "index/CellLayout.h"
#include "index/FontSpec.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace morvel {
namespace {

// Gives the tests one A4 setup in which only the orientation and the grid vary. Paging has to be
// on, because OnPaper ignores the paper without it.
SheetParameters OnA4(bool landscape, int columns, int rows) {
    SheetParameters parameters;
    parameters.columns = columns;
    parameters.rows = rows;
    parameters.pages.paged = true;
    parameters.pages.paper = PaperKind::A4;
    parameters.pages.landscape = landscape;
    parameters.pages.dpi = 300;
    parameters.pages.marginMm = 10;
    return parameters;
}

TEST(PaperTest, A4At300DpiWithMarginsGivesTheCellsThatFillItsPrintableArea) {
    // 210 x 297 mm at 300 DPI is 2480 x 3508 pixels (2480.3 and 3507.9 rounded); 10 mm margins
    // are 118 pixels, leaving 2244 x 3272; each side divided by its count, rounded down.
    const struct {
        const char* meaning;
        bool landscape;
        int columns;
        int rows;
        QSize paper;
        QSize cell;
    } cases[] = {
        {"portrait, 3 x 4", false, 3, 4, {2480, 3508}, {748, 818}},
        {"landscape, 3 x 4", true, 3, 4, {3508, 2480}, {1090, 561}},
        {"portrait, 1 x 1", false, 1, 1, {2480, 3508}, {2244, 3272}},
        {"landscape, 7 x 5", true, 7, 5, {3508, 2480}, {467, 448}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meaning);
        const SheetParameters parameters = OnA4(c.landscape, c.columns, c.rows);
        const std::optional<PaperArea> area = PaperAreaOf(parameters.pages);
        ASSERT_TRUE(area);
        EXPECT_EQ(area->paper, c.paper);
        // Twice the 118 pixel margin, 236, comes off each side. Landscape swaps the paper's sides
        // but leaves the margins alone.
        EXPECT_EQ(area->printable, QRect(118, 118, c.paper.width() - 236, c.paper.height() - 236));
        const SheetParameters onPaper = OnPaper(parameters);
        // For landscape 7 x 5 the printable 3272 x 2244 gives 3272 / 7 = 467.4 and 2244 / 5 =
        // 448.8. Both are cut to whole pixels, never rounded up, since a larger cell would push
        // the grid past the margins.
        EXPECT_EQ(QSize(onPaper.cellWidth, onPaper.cellHeight), c.cell);
    }
}

TEST(PaperTest, WithATitleTheSheetStaysWithinTheMarginsAndFallsShortByLessThanAPixelPerCell) {
    for (const bool landscape : {false, true}) {
        SheetParameters parameters = OnA4(landscape, 4, 6);
        parameters.addTitle = true;
        parameters.titleText = QStringLiteral("Strona %p z %n");
        const SheetParameters onPaper = OnPaper(parameters);
        const QRect printable = PaperAreaOf(parameters.pages)->printable;
        // The band is measured with the title font already scaled for the paper. The unscaled font
        // would give a band too low and a sheet height that does not match the cells OnPaper
        // chose.
        const SheetLayout sheet =
            ComputeSheetLayout(onPaper, TextHeight(ToQFont(onPaper.titleFont)));
        EXPECT_LE(sheet.sheetWidth, printable.width());
        // Rounding a cell down loses less than one pixel, so four columns together fall short by
        // less than 4 and six rows by less than 6. A larger gap would mean that the cells could
        // have been bigger.
        EXPECT_GT(sheet.sheetWidth, printable.width() - onPaper.columns);
        EXPECT_LE(sheet.sheetHeight, printable.height());
        EXPECT_GT(sheet.sheetHeight, printable.height() - onPaper.rows);
        EXPECT_GT(sheet.titleBand, 0);
    }
}

TEST(PaperTest, FontsOnPaperAreScaledFromTheScreensResolutionSoTextPrintsAtItsPointSize) {
    SheetParameters parameters = OnA4(false, 2, 2);
    parameters.captionFont.size = 8;
    parameters.titleFont.size = 12;
    const SheetParameters onPaper = OnPaper(parameters);
    EXPECT_EQ(onPaper.captionFont.size, 25); // 8 x 300 / 96 = 25
    EXPECT_EQ(onPaper.titleFont.size, 38);   // 12 x 300 / 96 = 37.5, halves up
    // At 96 DPI the factor is 1 and the size stays 8. This also shows that OnPaper returned a
    // changed copy above and left its argument at the original size.
    parameters.pages.dpi = 96;
    EXPECT_EQ(OnPaper(parameters).captionFont.size, 8);
}

// Paper takes effect only when paging is on and a real paper is chosen. Each of the three cases
// removes one of these conditions and expects the parameters back unchanged, fonts included.
TEST(PaperTest, WithoutPagingOrWithoutPaperTheParametersStayAsTheyAre) {
    SheetParameters offPaging = OnA4(false, 3, 3);
    offPaging.pages.paged = false;
    EXPECT_EQ(OnPaper(offPaging), offPaging);
    SheetParameters noPaper = OnA4(false, 3, 3);
    noPaper.pages.paper = PaperKind::SheetSize;
    EXPECT_EQ(OnPaper(noPaper), noPaper);
    noPaper.pages.paper = PaperKind::None;
    EXPECT_EQ(OnPaper(noPaper), noPaper);
    EXPECT_FALSE(PaperAreaOf(noPaper.pages));
}

TEST(PaperTest, PapersKnownByNameAndCustomSizesInMillimetres) {
    // Names are read in upper or lower case. A custom size needs both sides and the mm ending, so
    // 100x150 alone is not accepted. The form of 5x150mm is right, but a side of 5 mm is too small
    // to be taken.
    const struct {
        const char* text;
        bool read;
        PaperKind kind;
        double width;
        double height;
    } cases[] = {
        {"A4", true, PaperKind::A4, 210, 297},
        {"a3", true, PaperKind::A3, 297, 420},
        {"A5", true, PaperKind::A5, 148, 210},
        {"letter", true, PaperKind::Letter, 215.9, 279.4},
        {"LEGAL", true, PaperKind::Legal, 215.9, 355.6},
        {"100x150mm", true, PaperKind::Custom, 100, 150},
        {"300X200MM", true, PaperKind::Custom, 300, 200},
        {"A6", false, PaperKind::None, 0, 0},
        {"100x150", false, PaperKind::None, 0, 0},
        {"5x150mm", false, PaperKind::None, 0, 0},
        {"x150mm", false, PaperKind::None, 0, 0},
        {"100x150cm", false, PaperKind::None, 0, 0},
        {"", false, PaperKind::None, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        PageSetup setup;
        ASSERT_EQ(ReadPaperName(c.text, setup), c.read);
        if (!c.read) {
            // A name that cannot be read must leave the setup as it was, so a caller keeps its
            // earlier choice.
            EXPECT_EQ(setup, PageSetup{});
            continue;
        }
        EXPECT_EQ(setup.paper, c.kind);
        const std::optional<PaperMillimetres> size = PaperSize(setup);
        ASSERT_TRUE(size);
        EXPECT_DOUBLE_EQ(size->width, c.width);
        EXPECT_DOUBLE_EQ(size->height, c.height);
        setup.landscape = true;
        // Landscape swaps the two sides whatever their order, rather than putting the longer one
        // across. The custom 300 x 200 therefore becomes 200 wide.
        EXPECT_DOUBLE_EQ(PaperSize(setup)->width, c.height);
    }
}

TEST(PaperTest, LetterAt72DpiWithoutMarginsIsItsSizeInPoints) {
    PageSetup setup;
    setup.paged = true;
    setup.paper = PaperKind::Letter;
    setup.dpi = 72;
    setup.marginMm = 0;
    // Letter is 215.9 x 279.4 mm, or 8.5 x 11 inches, and 72 dots to the inch make that 612 x 792.
    // With no margin the printable area starts at 0, 0 and is the whole paper.
    EXPECT_EQ(PaperAreaOf(setup)->printable, QRect(0, 0, 612, 792));
}

TEST(PaperTest, MarginsOrGridsThatLeaveNoRoomAreRefusedWithTheReason) {
    PageSetup setup;
    setup.paged = true;
    setup.paper = PaperKind::Custom;
    setup.paperWidthMm = 150;
    setup.paperHeightMm = 150;
    // Margins of 75 mm on both sides take all of the 150 mm, leaving a printable area of zero,
    // which is refused like a negative one.
    setup.marginMm = 75;
    EXPECT_THROW(PaperAreaOf(setup), std::runtime_error);
    try {
        // 200 columns in 100 pixels would give cells of width 0 after rounding down.
        CellSizeForPaper(QSize(100, 100), 200, 1, 0);
        // ADD_FAILURE records the failure without leaving the test, so the checks after the catch
        // still run.
        ADD_FAILURE() << "a cell under a pixel wide was taken";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("200 x 1"), std::string::npos) << error.what();
    }
    // Cells have an upper limit too: one column of 20000 pixels is refused although there is
    // plenty of room. In the next line the last argument uses up the whole 100 pixels and leaves
    // nothing for a cell.
    EXPECT_THROW(CellSizeForPaper(QSize(20000, 100), 1, 1, 0), std::runtime_error);
    EXPECT_THROW(CellSizeForPaper(QSize(100, 100), 1, 1, 100), std::runtime_error);
}

} // namespace
} // namespace morvel
