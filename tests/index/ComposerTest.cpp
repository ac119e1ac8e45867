/*
 * Composes whole contact sheets through ComposeSheet and checks the resulting pixels, sizes,
 * callbacks and errors. Each test starts from default SheetParameters, changes the few fields it
 * is about and passes in photo records. Sketch mode works from the recorded sizes alone, so
 * records of files that do not exist will do there, while Full mode decodes pictures that the
 * fixture writes into a temporary directory. Expected values come from hand-worked geometry, from
 * a second drawing made with the lower-level layout and drawing functions, or from comparing two
 * compositions. FirstDifference returns an empty text when two images agree.
 */
#include "index/Composer.h"

#include "index/CellLayout.h"
#include "index/FontSpec.h"
#include "picture/PictureFile.h"
#include "picture/Raster.h"
#include "support/PhotoRecords.h"
#include "support/TestPhotos.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

namespace morvel {
namespace {

using test::FirstDifference;
using test::MakePattern;

// Each test gets a fixture object of its own, so file names may repeat between tests without
// clashing. The directory and the pictures in it are removed when the fixture is destroyed, so a
// path must not be used after its test ends.
class ComposerTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const {
        return (m_dir.path() + "/").toStdString() + name;
    }

    // A JPEG photo of the given size on disk and its record.
    Photo jpegPhoto(const std::string& name, int width, int height, unsigned seed = 1) {
        // Sampling factors of 1 in both directions are set before writing, so every JPEG made here
        // shares the same layout. The seed picks the pattern, which lets tests tell one photo from
        // another.
        test::JpegOptions options;
        options.hSampling = options.vSampling = 1;
        test::WriteTestJpeg(path(name), MakePattern(width, height, seed), options);
        return test::PhotoRecord(path(name), width, height);
    }

    Photo bmpPhoto(const std::string& name, int width, int height, unsigned seed = 1) {
        test::WriteTestBmp(path(name), MakePattern(width, height, seed));
        return test::PhotoRecord(path(name), width, height);
    }

    QTemporaryDir m_dir;
};

// The area is half-open: right and bottom are not counted, so {0, 0, 200, 200} covers exactly
// 40000 pixels. It must lie within the image, since no bounds are checked here. The masks drop the
// alpha byte so that only the colour is compared, and each match adds 1 to the count.
int CountPixels(const QImage& image, const PixelRect& area, QRgb colour) {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            count += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
        }
    }
    return count;
}

TEST_F(ComposerTest, DefaultsWithOnePhotoGiveABlackCellWithAWhitePlaceholder) {
    QSize announced;
    ComposeOptions options;
    options.onSizeKnown = [&](QSize size) { announced = size; };
    // No any.jpg exists on disk; the sketch needs only the 1600 x 1200 from the record.
    const QImage sheet = ComposeSheet(SheetParameters{}, {test::PhotoRecord("any.jpg", 1600, 1200)},
                                      ComposeMode::Sketch, options);
    ASSERT_EQ(sheet.size(), QSize(200, 200));
    EXPECT_EQ(announced, QSize(200, 200));
    EXPECT_EQ(sheet.format(), QImage::Format_RGB32);
    // The default cell is 200 x 200 with a margin of 10, leaving 180 x 180. A 1600 x 1200 photo
    // scaled to fit is 180 x 135, and centring it gives a top of (200 - 135) / 2 = 32 after
    // rounding down, hence a bottom of 167.
    const PixelRect photo{10, 32, 190, 167};
    EXPECT_EQ(CountPixels(sheet, photo, kWhite), photo.width() * photo.height());
    // The white and black counts add up to the whole 40000 pixels, so there can be no blended edge
    // or stray pixel of a third colour.
    EXPECT_EQ(CountPixels(sheet, {0, 0, 200, 200}, kBlack), 200 * 200 - 180 * 135);
}

TEST_F(ComposerTest, GridWalkFillsRowByRowAndDropsWhatDoesNotFit) {
    SheetParameters p;
    p.columns = 2;
    p.rows = 2;
    // At 180 x 180 these photos fill the room in a default cell exactly, so each one drawn adds
    // 32400 white pixels. The fifth has no cell in a 2 x 2 grid and must add none.
    std::vector<Photo> five(5, test::PhotoRecord("x.jpg", 180, 180));
    const QImage sheet = ComposeSheet(p, five, ComposeMode::Sketch);
    ASSERT_EQ(sheet.size(), QSize(400, 400));
    EXPECT_EQ(CountPixels(sheet, {0, 0, 400, 400}, kWhite), 4 * 180 * 180);

    p.columns = 3;
    p.rows = 3;
    const QImage sparse = ComposeSheet(p, {five[0], five[1]}, ComposeMode::Sketch);
    // On the 600 x 600 sheet both photos belong to the top band of 200 rows. Filling column by
    // column would put the second one lower and fail both counts.
    EXPECT_EQ(CountPixels(sparse, {0, 0, 600, 200}, kWhite), 2 * 180 * 180);
    EXPECT_EQ(CountPixels(sparse, {0, 200, 600, 600}, kWhite), 0);
    EXPECT_EQ(sparse.pixel(210, 10) & 0xFFFFFF, 0xFFFFFFu); // row 0, column 1
}

TEST_F(ComposerTest, EmptyListStillGivesTheWholeGridWithBackgroundAndTitleBand) {
    SheetParameters p;
    p.columns = 3;
    p.rows = 2;
    p.cellWidth = 150;
    p.cellHeight = 100;
    p.backgroundColour = qRgb(10, 20, 30);
    p.addTitle = true; // an empty title still reserves its band
    const QImage sheet = ComposeSheet(p, {}, ComposeMode::Full);
    // The band is one line of title text plus a single margin, and it is added to the two rows of
    // 100. The text height depends on the fonts installed, so it is measured rather than written
    // as a number.
    const int band = TextHeight(ToQFont(p.titleFont)) + p.margin;
    ASSERT_EQ(sheet.size(), QSize(450, 200 + band));
    EXPECT_EQ(CountPixels(sheet, {0, 0, 450, 200 + band}, p.backgroundColour), 450 * (200 + band));
    EXPECT_EQ(SheetSizeLabel(sheet.size()),
              QStringLiteral("Wymiary Indeksu : [450]x[%1]").arg(200 + band));
}

TEST_F(ComposerTest, TitleIsWrittenInsideItsBand) {
    SheetParameters p;
    p.addTitle = true;
    p.titleText = QStringLiteral("Wakacje 2026");
    // Red text on the default black background lets the red channel alone show where the title was
    // drawn. The threshold of 128 below passes over the faint pixels at the edges of letters.
    p.titleFont.colour = qRgb(255, 0, 0);
    p.titleFont.size = 14;
    const int band = TextHeight(ToQFont(p.titleFont)) + p.margin;
    for (const TitlePosition position : {TitlePosition::Top, TitlePosition::Bottom}) {
        p.titlePosition = position;
        const QImage sheet = ComposeSheet(p, {}, ComposeMode::Sketch);
        // With the title on top, the margin comes first and the text starts below it. At the
        // bottom, the text starts right under the single 200 pixel row and the margin follows it.
        const int top = position == TitlePosition::Top ? p.margin : 200;
        int inside = 0;
        int outside = 0;
        for (int y = 0; y < sheet.height(); ++y) {
            for (int x = 0; x < sheet.width(); ++x) {
                if (qRed(sheet.pixel(x, y)) > 128) {
                    // Taking the margin off the band leaves the height of the text line. The
                    // conditional picks one of the two counters and the increment applies to that
                    // one.
                    ++(y >= top && y < top + band - p.margin ? inside : outside);
                }
            }
        }
        EXPECT_GT(inside, 20) << static_cast<int>(position);
        EXPECT_EQ(outside, 0) << static_cast<int>(position);
    }
}

// Compares the threaded composition with a plain loop that decodes each photo whole and stretches
// it into its cell. The match must be exact, so any shortcut taken while decoding may not change a
// single pixel.
TEST_F(ComposerTest, FullModeMatchesDecodingWholePhotosAndStretching) {
    SheetParameters p;
    p.columns = 3;
    p.rows = 2;
    p.cellWidth = 90;
    p.cellHeight = 70;
    p.margin = 4;
    // Cells of 90 x 70 with a margin of 4 leave 82 x 62 for a photo. The 33 x 47 and 41 x 40
    // photos are smaller than that and get enlarged, while the others shrink, so both directions
    // of scaling are compared.
    p.enlargeSmall = true;
    const std::vector<Photo> photos{
        jpegPhoto("a.jpg", 320, 200, 1), bmpPhoto("b.bmp", 33, 47, 2),
        jpegPhoto("c.jpeg", 41, 40, 3),  bmpPhoto("d.bmp", 500, 120, 4),
        jpegPhoto("e.jpg", 64, 64, 5),
    };
    ComposeOptions options;
    options.jobs = 3;
    const QImage sheet = ComposeSheet(p, photos, ComposeMode::Full, options);

    QImage expected(sheet.size(), QImage::Format_RGB32);
    // Five photos leave the sixth cell of the 3 x 2 grid empty. Filling the expected image first
    // gives that cell and the margins the background colour.
    FillRect(expected, {0, 0, expected.width(), expected.height()}, p.backgroundColour);
    const PhotoArea area = ComputePhotoArea(p, 0);
    for (size_t j = 0; j < photos.size(); ++j) {
        // The index is turned into a row and a column by division: photo 4 in three columns lands
        // in row 1, column 1. The placement's photo rectangle is dereferenced below without a
        // check, which holds because these cells do have room for one.
        const CellPlacement cell =
            PlaceCell(p, area, 0, 0, static_cast<int>(j) / p.columns,
                      static_cast<int>(j) % p.columns, photos[j].width, photos[j].height);
        StretchDraw(expected, *cell.photo, LoadPicture(photos[j].path));
    }
    EXPECT_EQ(FirstDifference(expected, sheet), "");
}

// Where captions overlap, the pixels depend on which cell was drawn last. One thread and four must
// therefore give the same order of drawing, not only the same cells.
TEST_F(ComposerTest, OverlappingCaptionsComeOutTheSameWhateverTheThreadCount) {
    SheetParameters p;
    p.columns = 4;
    p.rows = 1;
    p.cellWidth = 60;
    p.cellHeight = 80;
    p.margin = 8;
    p.addCaptions = true;
    // Left alignment makes a name that is too wide run out to the right, over the next cell.
    p.infoAlignment = TextAlignment::Left;
    p.captionFont.colour = qRgb(255, 0, 0);
    std::vector<Photo> photos;
    for (int i = 0; i < 4; ++i) {
        photos.push_back(jpegPhoto(
            "a_very_long_file_name_that_runs_on_" + std::to_string(i) + ".jpg", 120, 120, 10 + i));
    }
    ComposeOptions sequential;
    sequential.jobs = 1;
    ComposeOptions parallel;
    parallel.jobs = 4;
    const QImage one = ComposeSheet(p, photos, ComposeMode::Full, sequential);
    const QImage many = ComposeSheet(p, photos, ComposeMode::Full, parallel);
    EXPECT_EQ(FirstDifference(one, many), "");

    // The fixture really overlaps: cell 0's name runs on past its cell, into cell 1.
    const int lineHeight = TextHeight(ToQFont(p.captionFont));
    // The caption is a single line that ends at the bottom margin, so its top is the cell height
    // less the margin and the line height.
    const int captionTop = p.cellHeight - p.margin - lineHeight;
    int redInCell1 = 0;
    for (int y = captionTop; y < captionTop + lineHeight; ++y) {
        // These columns, x from 60 to 67, are the left margin of cell 1, ahead of its own content.
        // Red found there has to come from the caption of cell 0. Without this check the
        // comparison above could pass with captions that never meet.
        for (int x = p.cellWidth; x < p.cellWidth + p.margin; ++x) {
            redInCell1 += qRed(one.pixel(x, y)) > 128;
        }
    }
    EXPECT_GT(redInCell1, 0);
}

TEST_F(ComposerTest, BackgroundPictureOnlyInFullMode) {
    SheetParameters p;
    p.cellWidth = 40;
    p.cellHeight = 30;
    p.columns = 2;
    p.useBackgroundFile = true;
    p.backgroundFile = path("tile.bmp");
    p.backgroundLayout = BackgroundLayout::Tiled;
    // The width of 80 is 11 tiles of 7 and 3 pixels more, so the last tile in each row is cut off.
    // The modulo below expects the tiling to start at the top left corner of the sheet.
    const QImage tile = MakePattern(7, 5, 9);
    test::WriteTestBmp(p.backgroundFile, tile, QImage::Format_RGB32);

    const QImage full = ComposeSheet(p, {}, ComposeMode::Full);
    for (int y = 0; y < full.height(); ++y) {
        for (int x = 0; x < full.width(); ++x) {
            ASSERT_EQ(full.pixel(x, y) & 0xFFFFFF, tile.pixel(x % 7, y % 5) & 0xFFFFFF)
                << x << "," << y;
        }
    }
    const QImage sketch = ComposeSheet(p, {}, ComposeMode::Sketch);
    EXPECT_EQ(CountPixels(sketch, {0, 0, 80, 30}, kBlack), 80 * 30);

    p.backgroundFile = path("notes.txt"); // not a picture type: colour only, no error
    // No notes.txt is ever written, yet nothing is thrown, so the type is ruled out by name before
    // the file is opened. A missing file with a picture extension does end the composition, as the
    // next test shows.
    EXPECT_EQ(CountPixels(ComposeSheet(p, {}, ComposeMode::Full), {0, 0, 80, 30}, kBlack), 80 * 30);
}

// Without an onPhotoFailed callback, a photo that cannot be read ends a Full composition with an
// exception that names the file.
TEST_F(ComposerTest, MissingFilesEndAFullCompositionWithTheirName) {
    SheetParameters p;
    const std::string missing = path("gone.jpg");
    try {
        ComposeSheet(p, {test::PhotoRecord(missing, 100, 100)}, ComposeMode::Full);
        FAIL() << "no error";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find(missing), std::string::npos) << error.what();
    }
    // The sketch opens no photo.
    EXPECT_NO_THROW(ComposeSheet(p, {test::PhotoRecord(missing, 100, 100)}, ComposeMode::Sketch));

    p.useBackgroundFile = true;
    p.backgroundFile = path("gone-background.jpg");
    // The photo list is empty here, so the exception can only come from the background picture.
    EXPECT_THROW(ComposeSheet(p, {}, ComposeMode::Full), std::exception);
}

// With onPhotoFailed set, a photo that cannot be read is reported through the callback instead of
// ending the composition. Its cell gets the sketch's placeholder and the remaining cells are still
// drawn.
TEST_F(ComposerTest, AReportedPhotoFailureIsDrawnAsTheSketchDrawsIt) {
    SheetParameters p;
    p.columns = 3;
    const std::string missing = path("gone.jpg");
    const std::vector<Photo> photos{jpegPhoto("a.jpg", 60, 40, 3),
                                    test::PhotoRecord(missing, 100, 100),
                                    bmpPhoto("c.bmp", 40, 60, 4)};
    std::vector<std::pair<std::string, std::string>> failures;
    ComposeOptions options;
    options.jobs = 2;
    options.onPhotoFailed = [&](const std::string& file, const std::string& reason) {
        failures.emplace_back(file, reason);
    };
    const QImage sheet = ComposeSheet(p, photos, ComposeMode::Full, options);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].first, missing);
    EXPECT_NE(failures[0].second.find(missing), std::string::npos) << failures[0].second;
    const QImage sketch = ComposeSheet(p, photos, ComposeMode::Sketch);
    // Only cell 0 of this sheet is used for comparison. Leaving out the missing photo moves c.bmp
    // up into column 1, so the later cells do not correspond.
    const QImage full = ComposeSheet(p, {photos[0], photos[2]}, ComposeMode::Full);
    // The copies cut out one 200 pixel column at a time. Cell 1 must equal the placeholder and
    // cell 0 the real photo, while cell 2 must differ from its placeholder.
    EXPECT_EQ(FirstDifference(sketch.copy(200, 0, 200, 200), sheet.copy(200, 0, 200, 200)), "");
    EXPECT_EQ(FirstDifference(full.copy(0, 0, 200, 200), sheet.copy(0, 0, 200, 200)), "");
    EXPECT_NE(FirstDifference(sketch.copy(400, 0, 200, 200), sheet.copy(400, 0, 200, 200)), "")
        << "the photo after the failed one is drawn";
}

TEST_F(ComposerTest, CellsWithNoRoomForAPhotoStillGetTheirCaptions) {
    SheetParameters p;
    // Margins of 100 on both sides use up the whole 200 pixel cell. The placement then has no
    // photo rectangle to draw into, and the caption must not depend on one.
    p.margin = 100; // no photo area at all
    p.addCaptions = true;
    p.infoDimensions = true;
    // Green captions stay out of the count of white pixels, which must be zero because no
    // placeholder may appear.
    p.captionFont.colour = qRgb(0, 255, 0);
    const std::vector<Photo> photos{jpegPhoto("a.jpg", 50, 40)};
    for (const ComposeMode mode : {ComposeMode::Sketch, ComposeMode::Full}) {
        const QImage sheet = ComposeSheet(p, photos, mode);
        EXPECT_EQ(CountPixels(sheet, {0, 0, 200, 200}, kWhite), 0);
        int green = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 200; ++x) {
                green += qGreen(sheet.pixel(x, y)) > 128;
            }
        }
        EXPECT_GT(green, 10) << static_cast<int>(mode);
    }
}

TEST_F(ComposerTest, ASheetBeyondThirtyTwoBitSizesIsAnErrorNotAWrappedSize) {
    SheetParameters p;
    p.cellHeight = 10000;
    // The height would be 4294970000, which is 2704 more than 2^32. Wrapped to 32 bits it would
    // come out as a plausible sheet of 200 x 2704, so the check has to be made in a wider type.
    p.rows = 429497; // 10000 x 429497 does not fit in 32 bits
    bool announced = false;
    ComposeOptions options;
    options.onSizeKnown = [&](QSize) { announced = true; };
    try {
        ComposeSheet(p, {}, ComposeMode::Sketch, options);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("200 x 4294970000"), std::string::npos)
            << error.what();
    }
    // The size must be rejected before onSizeKnown runs, since a QSize holds int sides and could
    // not carry this height.
    EXPECT_FALSE(announced);
}

TEST_F(ComposerTest, ASheetTooLargeForOnePictureIsAnErrorNamingItsSize) {
    SheetParameters p;
    p.cellWidth = 10000;
    p.cellHeight = 10000;
    // Each side is 10000 x 30000 = 300000000, which fits in an int, so this passes the check on
    // sides. It is the total of pixels that is too large for one image.
    p.columns = 30000;
    p.rows = 30000;
    QSize announced;
    ComposeOptions options;
    options.onSizeKnown = [&](QSize size) { announced = size; };
    try {
        ComposeSheet(p, {}, ComposeMode::Sketch, options);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("300000000 x 300000000"), std::string::npos)
            << error.what();
    }
    // Here the size is announced before the failure, because it is a valid QSize. In the test
    // above the callback is not reached at all.
    EXPECT_EQ(announced, QSize(300000000, 300000000));
}

// Any allocation that fails while the sheet is drawn, not only the sheet's own pixels, is reported
// with the sheet's size instead of a bare std::bad_alloc.
TEST_F(ComposerTest, AnAllocationFailureWhileDrawingNamesTheSheetsSize) {
    ComposeOptions options;
    // Throwing from the progress callback raises the error in the middle of drawing, after the
    // sheet's own pixels were allocated. One photo is passed so that there is progress to report.
    options.onProgress = [](int, int) { throw std::bad_alloc(); };
    try {
        ComposeSheet(SheetParameters{}, {test::PhotoRecord("any.jpg", 100, 100)},
                     ComposeMode::Sketch, options);
        FAIL() << "no error";
    } catch (const std::bad_alloc&) {
        // std::bad_alloc does not derive from std::runtime_error, so it needs a handler of its own
        // to be told apart from the expected error.
        FAIL() << "a bare std::bad_alloc";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Out of memory while composing a sheet of 200 x 200 pixels");
    }
}

} // namespace
} // namespace morvel
