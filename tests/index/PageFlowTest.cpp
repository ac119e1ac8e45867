// Photos flowing over pages of a grid, and the pages drawn as whole sheets.
#include "index/PageFlow.h"
#include "index/Composer.h"
#include "support/PhotoRecords.h"
#include "support/TestPhotos.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace morvel {
namespace {

// The first three numbers are what PageFlow is given, and the last two are what it should work out
// from them.
struct FlowCase {
    const char* meaning;
    int photos;
    int columns;
    int rows;
    int pages;
    int onLastPage;
};

TEST(PageFlowTest, PhotosFillPagesInOrderAndTheLastPageTakesTheRest) {
    const FlowCase cases[] = {
        {"seven photos on 2x2 pages: a full page and three", 7, 2, 2, 2, 3},
        {"eight photos fill two 2x2 pages exactly", 8, 2, 2, 2, 4},
        {"one photo on a large grid is one page", 1, 3, 3, 1, 1},
        {"no photos still make one empty page", 0, 2, 2, 1, 0},
        {"a one-cell grid makes a page a photo", 10, 1, 1, 10, 1},
        {"a hundred photos on 5x4 pages", 100, 5, 4, 5, 20},
        {"one photo more starts a page of its own", 101, 5, 4, 6, 1},
        {"one column of three rows", 7, 1, 3, 3, 1},
    };
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(c.meaning);
        const PageFlow flow(c.photos, c.columns, c.rows);
        // The page count is asserted first because the next line uses the expected last page as an
        // index. For 101 photos at 5 x 4 = 20 a page, five pages are full and the sixth holds the
        // 1 left over.
        ASSERT_EQ(flow.pageCount(), c.pages);
        EXPECT_EQ(flow.photosOn(c.pages - 1), c.onLastPage);
        int next = 0; // every photo once, in list order
        for (int k = 0; k < flow.pageCount(); ++k) {
            // Each page must start where the photos of the earlier pages end, so no photo is
            // skipped or repeated. Eight photos on 2 x 2 pages start at 0 and 4, and the sum ends
            // at 8.
            EXPECT_EQ(flow.firstPhoto(k), next);
            EXPECT_LE(flow.photosOn(k), c.columns * c.rows);
            next += flow.photosOn(k);
        }
        EXPECT_EQ(next, c.photos);
    }
}

// PageTitle takes the page number counted from 1, while PageFilePath below takes an index counted
// from 0. Repeated marks are all replaced, and a percent sign that starts no mark stays as it is.
TEST(PageFlowTest, PageNumberAndCountReplaceTheirMarksInTheTitle) {
    EXPECT_EQ(PageTitle(QStringLiteral("Strona %p z %n"), 2, 5), QStringLiteral("Strona 2 z 5"));
    EXPECT_EQ(PageTitle(QStringLiteral("%p/%n, %p"), 12, 40), QStringLiteral("12/40, 12"));
    EXPECT_EQ(PageTitle(QStringLiteral("Wakacje 100%"), 1, 2), QStringLiteral("Wakacje 100%"));
}

// The page index counts from 0 but the number in the name from 1, so page 2 of 3 becomes
// sheet-3.jpg. Only the last dot of the file name itself starts an extension: the dot in the
// directory a.b does not count, nor does the leading dot of .hidden, so in both cases the number
// goes at the end.
TEST(PageFlowTest, EachPageFileIsNumberedBeforeItsExtensionUnlessThereIsOnePage) {
    const struct {
        std::string path;
        int page;
        int pages;
        std::string expected;
    } cases[] = {
        {"out/sheet.jpg", 0, 1, "out/sheet.jpg"},   {"out/sheet.jpg", 0, 3, "out/sheet-1.jpg"},
        {"out/sheet.jpg", 2, 3, "out/sheet-3.jpg"}, {"sheet", 1, 2, "sheet-2"},
        {"a.b/sheet", 0, 2, "a.b/sheet-1"},         {"/x/.hidden", 0, 2, "/x/.hidden-1"},
        {"x.tar.png", 9, 10, "x.tar-10.png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageFilePath(c.path, c.page, c.pages), c.expected) << c.path;
    }
}

// Seven photos meet a grid of four cells. With paging off three of them are left out, and with
// paging on they make a full page and a page of three.
class PagedSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion in SetUp keeps the test body from running, so no test goes on without
        // a directory for its photos.
        ASSERT_TRUE(m_dir.isValid());
        for (int i = 0; i < 7; ++i) {
            const std::string name =
                (m_dir.path() + "/photo" + QString::number(i) + ".jpg").toStdString();
            // The index is also the seed, which gives each photo its own pattern, so a photo drawn
            // in the wrong cell shows up in Full mode.
            test::WriteTestJpeg(name, test::MakePattern(60, 40, unsigned(i)));
            m_photos.push_back(test::PhotoRecord(name, 60, 40));
        }
        m_parameters.cellWidth = 80;
        m_parameters.cellHeight = 70;
        m_parameters.columns = 2;
        m_parameters.rows = 2;
        m_parameters.margin = 5;
        m_parameters.backgroundColour = qRgb(10, 20, 30);
        m_parameters.addTitle = true;
        m_parameters.titleText = QStringLiteral("Strona %p z %n");
    }

    QTemporaryDir m_dir;
    std::vector<Photo> m_photos;
    SheetParameters m_parameters;
};

TEST_F(PagedSheetTest, WithPagingOffTheOnePageIsTheSheetOfTodayEvenWhenTheGridLeavesPhotosOut) {
    const PagedSheet sheet(m_parameters, m_photos);
    ASSERT_EQ(sheet.pageCount(), 1);
    EXPECT_EQ(sheet.pageParameters(0), m_parameters); // the title keeps its marks
    for (const ComposeMode mode : {ComposeMode::Sketch, ComposeMode::Full}) {
        const auto page = sheet.composePage(0, mode);
        // The page counts the cells it draws, 4, not the 7 photos in the list.
        EXPECT_EQ(page->cellCount(), 4);
        const QImage expected = ComposeSheet(m_parameters, m_photos, mode);
        const QImage drawn = page->drawWhole();
        EXPECT_EQ(drawn, expected) << test::FirstDifference(drawn, expected);
    }
}

TEST_F(PagedSheetTest, PagesAreWholeSheetsOfTheGridWithTheirShareOfPhotosAndTheirNumber) {
    m_parameters.pages.paged = true;
    const PagedSheet sheet(m_parameters, m_photos);
    ASSERT_EQ(sheet.pageCount(), 2);
    std::vector<Photo> flowed;
    for (int k = 0; k < 2; ++k) {
        const SheetParameters page = sheet.pageParameters(k);
        EXPECT_EQ(page.titleText, QStringLiteral("Strona %1 z 2").arg(k + 1));
        // Putting the original title back into a copy lets one comparison cover all the other
        // parameters, so paging may change nothing but the title.
        SheetParameters withoutTitle = page;
        withoutTitle.titleText = m_parameters.titleText;
        EXPECT_EQ(withoutTitle, m_parameters); // no paper: nothing else changes
        const std::vector<Photo> photos = sheet.pagePhotos(k);
        flowed.insert(flowed.end(), photos.begin(), photos.end());
    }
    // Joining the pages' photos must give back the original list, which covers order, gaps and
    // repeats at once.
    EXPECT_EQ(flowed, m_photos);

    // The last page is as large as the first, its fourth cell left as background.
    const QImage first = sheet.composePage(0, ComposeMode::Sketch)->drawWhole();
    const QImage last = sheet.composePage(1, ComposeMode::Sketch)->drawWhole();
    ASSERT_EQ(last.size(), first.size());
    // Two rows of cells make up the rest of the height, so what is left over is the title band. It
    // is added to the y positions below because the title sits above the grid.
    const int titleBand = first.height() - 2 * m_parameters.cellHeight;
    // Both points are the centres of 80 x 70 cells in the second row: x is 40 in the first column
    // and 80 + 40 = 120 in the second. A centred photo covers the middle of its cell, so one pixel
    // tells a placeholder from background.
    const QPoint thirdCell(40, titleBand + 70 + 35);
    const QPoint fourthCell(120, titleBand + 70 + 35);
    EXPECT_EQ(first.pixel(fourthCell), kWhite);
    EXPECT_EQ(last.pixel(thirdCell), kWhite);
    EXPECT_EQ(last.pixel(fourthCell), qRgb(10, 20, 30));
    // The same photos on their own sheet with the page's title draw the same page.
    SheetParameters alone = sheet.pageParameters(1);
    const QImage expected = ComposeSheet(alone, sheet.pagePhotos(1), ComposeMode::Sketch);
    EXPECT_EQ(last, expected) << test::FirstDifference(last, expected);
}

TEST_F(PagedSheetTest, ProgressCountsThePhotosOfTheWholeSheet) {
    m_parameters.pages.paged = true;
    const PagedSheet sheet(m_parameters, m_photos);
    std::vector<std::pair<int, int>> reports;
    ComposeOptions options;
    options.onProgress = [&](int done, int total) { reports.emplace_back(done, total); };
    // The second page alone is drawn, yet its progress counts on from the four photos of the first
    // page.
    sheet.composePage(1, ComposeMode::Full, options)->drawWhole();
    ASSERT_FALSE(reports.empty());
    // The page holds photos 5 to 7 of the list, so even the first report is past 4, and the last
    // one is 7 of 7 rather than 3 of 3.
    EXPECT_GT(reports.front().first, 4);
    EXPECT_EQ(reports.back(), std::make_pair(7, 7));
}

} // namespace
} // namespace morvel
