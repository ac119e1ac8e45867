// Bands of sheet rows drawn one after another make exactly the sheet drawn in one piece.
#include "index/PageFiles.h"
#include "index/SheetComposition.h"
#include "index/SheetPreview.h"
#include "support/PhotoRecords.h"
#include "support/TestPhotos.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <stdexcept>

namespace morvel {
namespace {

using test::FirstDifference;
using test::MakePattern;

// Photos of several sizes and shapes, a background picture, in one temporary folder.
class SheetBandTest : public ::testing::Test {
protected:
    // Even photos are JPEG files with short names and odd ones BMP files with long names, so both
    // formats are decoded and captions can be wider than their cells. The 12 x 12 photo is smaller
    // than the smallest random cell, which is 20 x 20.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        const QSize sizes[] = {{64, 48}, {30, 90}, {200, 120}, {12, 12}, {90, 91}, {5, 140}};
        for (int i = 0; i < int(std::size(sizes)); ++i) {
            const std::string name =
                path("photo" + std::to_string(i) + (i % 2 ? "-with-a-long-name.bmp" : ".jpg"));
            const QImage picture = MakePattern(sizes[i].width(), sizes[i].height(), unsigned(i));
            if (i % 2) {
                test::WriteTestBmp(name, picture);
            } else {
                test::WriteTestJpeg(name, picture);
            }
            m_photos.push_back(test::PhotoRecord(name, sizes[i].width(), sizes[i].height()));
        }
        test::WriteTestBmp(path("background.bmp"), MakePattern(37, 23, 9));
    }

    std::string path(const std::string& name) const {
        return (m_dir.path() + "/").toStdString() + name;
    }

    // The values come from the generator one after another, so the sheets of a seed depend on the
    // order of these calls: a pick added in the middle changes everything after it.
    SheetParameters randomParameters(std::mt19937& random) const {
        const auto pick = [&random](int low, int high) {
            // Both ends are included, so pick(0, 1) serves as a yes or no and pick(0, 2) can index
            // all three families.
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        const char* const families[] = {"Liberation Sans", "Liberation Serif", "Liberation Mono"};
        SheetParameters p;
        p.cellWidth = pick(20, 140);
        p.cellHeight = pick(20, 140);
        p.columns = pick(1, 4);
        p.rows = pick(1, 4);
        p.margin = pick(0, 12);
        p.enlargeSmall = pick(0, 1);
        // Captions are on for three values out of four, so that the random caption settings below
        // matter on many sheets.
        p.addCaptions = pick(0, 3) > 0;
        p.infoName = pick(0, 1);
        p.infoDimensions = pick(0, 1);
        p.infoSize = pick(0, 1);
        p.captionFont = {families[pick(0, 2)], kEastEuropeCharset, qRgb(pick(0, 255), 200, 40),
                         pick(5, 22),          bool(pick(0, 1)),   bool(pick(0, 1))};
        // The number is cast straight to the enumeration, so this range, like those of the layout
        // and the title position, must stay within the values the enumeration has.
        p.infoAlignment = TextAlignment(pick(0, 2));
        p.backgroundColour = qRgb(pick(0, 255), pick(0, 255), pick(0, 255));
        p.useBackgroundFile = pick(0, 1);
        // The file is named even when it is not used, so useBackgroundFile alone decides whether
        // the picture is drawn.
        p.backgroundFile = path("background.bmp");
        p.backgroundLayout = BackgroundLayout(pick(0, 4));
        p.addTitle = pick(0, 1);
        p.titleText = QStringLiteral("Zażółć gęślą jaźń %1").arg(pick(0, 999));
        p.titlePosition = TitlePosition(pick(0, 1));
        p.titleAlignment = TextAlignment(pick(0, 2));
        p.titleFont = {families[pick(0, 2)], kEastEuropeCharset, kWhite,
                       pick(6, 40),          bool(pick(0, 1)),   bool(pick(0, 1))};
        return p;
    }

    QTemporaryDir m_dir;
    std::vector<Photo> m_photos;
};

// The sheet drawn as bands of the given heights (the last one repeated to the bottom).
QImage DrawInBands(SheetComposition& composition, const std::vector<int>& heights) {
    // The list must not be empty, because size() - 1 would wrap round, and its heights must be
    // above zero, because a height of 0 would never move the top down.
    QImage sheet(composition.size(), QImage::Format_RGB32);
    size_t next = 0;
    for (int top = 0; top < sheet.height();) {
        // Past the end of the list the last height is used again, and the final band is cut to the
        // rows left. Heights 3, 50, 1, 17, 5 on 100 rows give 3, 50, 1, 17, then five times 5, and
        // 4.
        const int height =
            std::min(heights[std::min(next++, heights.size() - 1)], sheet.height() - top);
        // A new QImage has undefined pixels, so drawBand has to set every one of them; a pixel it
        // left out could differ from the reference.
        QImage band(sheet.width(), height, QImage::Format_RGB32);
        composition.drawBand(band, top);
        for (int y = 0; y < height; ++y) {
            // The band has the width and format of the sheet, so their rows have the same length
            // in bytes and can be copied whole.
            std::memcpy(sheet.scanLine(top + y), band.constScanLine(y),
                        size_t(band.bytesPerLine()));
        }
        top += height;
    }
    return sheet;
}

// The seed is fixed, so a failing round can be run again with the same library. The heights go
// from single rows to bands of 64, and the mixed list cuts cells, captions and titles at uneven
// places.
TEST_F(SheetBandTest, BandsStackedTogetherEqualTheWholeSheetBitForBit) {
    std::mt19937 random(20261217);
    const std::vector<std::vector<int>> bandings = {{1}, {7}, {64}, {3, 50, 1, 17, 5}};
    for (int round = 0; round < 24; ++round) {
        const SheetParameters p = randomParameters(random);
        // Every third round is a sketch, so 8 of the 24 rounds draw placeholders and 16 decode the
        // photos.
        const ComposeMode mode = round % 3 == 0 ? ComposeMode::Sketch : ComposeMode::Full;
        // Both ends are possible: a sheet without photos, and one with all six. The grid is picked
        // apart from this count, so there may be more cells than photos or fewer.
        const size_t count = std::uniform_int_distribution<size_t>(0, m_photos.size())(random);
        const std::vector<Photo> photos(m_photos.begin(), m_photos.begin() + long(count));
        SheetComposition whole(p, photos, mode);
        QImage reference(whole.size(), QImage::Format_RGB32);
        // The reference is a single band as high as the sheet, so it is drawn by the same drawBand
        // that the smaller bands test.
        whole.drawBand(reference, 0);
        for (const std::vector<int>& heights : bandings) {
            // Each banding gets a composition of its own, so it starts at row 0 with nothing drawn
            // yet.
            SheetComposition banded(p, photos, mode);
            EXPECT_EQ(FirstDifference(reference, DrawInBands(banded, heights)), "")
                << "round " << round << ", first band " << heights.front() << " rows";
        }
    }
}

TEST_F(SheetBandTest, ProgressCountsCellsWhoseRowsAreAllDrawn) {
    SheetParameters p;
    // Three rows of two cells, each 40 x 40, make a sheet of 80 x 120 for the six photos.
    p.cellWidth = p.cellHeight = 40;
    p.columns = 2;
    p.rows = 3;
    std::vector<std::pair<int, int>> reports;
    ComposeOptions options;
    options.onProgress = [&reports](int done, int total) { reports.emplace_back(done, total); };
    SheetComposition composition(p, m_photos, ComposeMode::Sketch, options);
    // The band is as high as a cell, so each call completes one row of two cells and makes one
    // report: 2, 4 and then 6 of 6.
    QImage band(80, 40, QImage::Format_RGB32);
    for (int top = 0; top < 120; top += 40) {
        composition.drawBand(band, top);
    }
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{2, 6}, {4, 6}, {6, 6}}));
}

// The bands a drawing passes to its hook, copied, with their top rows.
struct SeenBands {
    std::vector<std::pair<int, QImage>> bands;

    SheetBandHook hook() {
        // The hook keeps a pointer to this object, which must stay in place and outlive the
        // drawing. copy() takes the pixels themselves, so what is kept does not depend on the band
        // after the call.
        return [this](const QImage& band, int top) { bands.emplace_back(top, band.copy()); };
    }
    // The bands stacked, when they follow one another from row 0 down to the sheet's last row.
    QImage stacked(QSize sheetSize) const {
        QImage sheet(sheetSize, QImage::Format_RGB32);
        int next = 0;
        for (const auto& [top, band] : bands) {
            // A gap, a repeated band or a wrong order shows here, since each top must be the row
            // where the band before it ended.
            EXPECT_EQ(top, next) << "bands follow one another";
            EXPECT_EQ(band.width(), sheetSize.width());
            // Rows below the sheet's end are not copied, as they would be written outside the
            // picture. They still count in next, so the check after the loop reports them.
            for (int y = 0; y < band.height() && top + y < sheetSize.height(); ++y) {
                std::memcpy(sheet.scanLine(top + y), band.constScanLine(y),
                            size_t(sheet.bytesPerLine()));
            }
            next = top + band.height();
        }
        EXPECT_EQ(next, sheetSize.height()) << "the bands end at the sheet's last row";
        return sheet;
    }
};

// A sheet of several bands of kSheetBandRows, its last one shorter.
SheetParameters TallSheet() {
    // Four rows of cells of 140 pixels give the height. The test of the hook asserts that this is
    // more than two full bands and not a multiple of kSheetBandRows.
    SheetParameters p;
    p.cellWidth = 60;
    p.cellHeight = 140;
    p.columns = 3;
    p.rows = 4;
    p.addCaptions = true;
    p.infoName = true;
    return p;
}

// Every band the core draws for a whole sheet and for a sheet written in bands reaches the hook
// once, from the top down, and the bands seen are exactly the sheet's rows; a sampled preview's
// hook sees each sampled row once, as the whole sheet has it.
TEST_F(SheetBandTest, TheBandHookSeesEveryRowOfTheSheetOnce) {
    const SheetParameters p = TallSheet();
    SheetComposition whole(p, m_photos, ComposeMode::Full);
    QImage reference(whole.size(), QImage::Format_RGB32);
    whole.drawBand(reference, 0);
    ASSERT_GT(reference.height(), 2 * kSheetBandRows);
    ASSERT_NE(reference.height() % kSheetBandRows, 0);

    // One way to draw the sheet, with the band height it should use. Both ways run through the
    // same checks below.
    struct Drawing {
        const char* meaning;
        std::function<void(SheetComposition&, const SheetBandHook&)> draw;
        int bandRows; // rows of every band but the last
    };
    const std::string written = path("sheet.png");
    const Drawing drawings[] = {
        {"the whole sheet",
         [&](SheetComposition& composition, const SheetBandHook& hook) {
             EXPECT_EQ(FirstDifference(reference, composition.drawWhole(hook)), "");
         },
         p.cellHeight},
        {"a sheet written in bands",
         [&](SheetComposition& composition, const SheetBandHook& hook) {
             // PNG loses nothing, so the file read back can be compared with the reference bit for
             // bit.
             WriteSheetInBands(composition, written, SheetFileFormat::Png, 90, {}, hook);
             EXPECT_EQ(FirstDifference(reference, QImage(QString::fromStdString(written))
                                                      .convertToFormat(QImage::Format_RGB32)),
                       "");
         },
         kSheetBandRows},
    };
    for (const Drawing& drawing : drawings) {
        SCOPED_TRACE(drawing.meaning);
        SheetComposition composition(p, m_photos, ComposeMode::Full);
        SeenBands seen;
        drawing.draw(composition, seen.hook());
        ASSERT_GT(seen.bands.size(), 2u);
        // The last band is left out because it may be shorter. Its rows are checked by stacked(),
        // which wants the bands to end at the sheet's last row.
        for (size_t i = 0; i + 1 < seen.bands.size(); ++i) {
            EXPECT_EQ(seen.bands[i].second.height(), drawing.bandRows);
        }
        EXPECT_EQ(FirstDifference(reference, seen.stacked(reference.size())), "");
    }

    SheetComposition sampled(p, m_photos, ComposeMode::Full);
    // A box of 40 x 40 allows at most 40 preview rows, each with kPreviewSamplesPerSide sampled
    // rows, so the sampler needs only a part of the sheet.
    PreviewSampler sampler(sampled.size(), FitSize(sampled.size(), QSize(40, 40)));
    SeenBands seen;
    const QImage preview = SampledPreview(sampled, sampler, seen.hook());
    // SampledPreview feeds the sampler it is given, so the sampler must hold the same preview
    // afterwards.
    EXPECT_EQ(FirstDifference(sampler.preview(), preview), "");
    ASSERT_EQ(seen.bands.size(), sampler.sampledRows().size());
    for (size_t i = 0; i < seen.bands.size(); ++i) {
        const auto& [top, band] = seen.bands[i];
        // The hook gets the row's place in the sheet, not its number among the samples, and in the
        // order in which the sampler lists the rows.
        EXPECT_EQ(top, sampler.sampledRows()[i]);
        ASSERT_EQ(band.height(), 1);
        EXPECT_EQ(FirstDifference(reference.copy(0, top, reference.width(), 1), band), "")
            << "sheet row " << top;
    }
}

// A hook that throws stops the write at that band: the exception comes out, nothing more is
// drawn, and no file is left, nor a temporary one; a file that was there stays as it was.
TEST_F(SheetBandTest, AThrowingBandHookStopsTheWriteAndLeavesNoFile) {
    const SheetParameters p = TallSheet();
    for (const char* name : {"sheet.jpg", "sheet.png", "sheet.bmp"}) {
        // The round without a previous file comes first: it must leave nothing behind, and the
        // next round then writes the old file itself.
        for (const bool previous : {false, true}) {
            SCOPED_TRACE(std::string(name) + (previous ? " over a previous file" : ""));
            const std::string target = path(name);
            if (previous) {
                test::WriteBytes(target, "the previous sheet");
            }
            // The list is taken after the previous file is written, so that file belongs to it,
            // and the list must be the same after the failed write.
            const QStringList before = QDir(m_dir.path()).entryList(QDir::Files);
            SheetComposition composition(p, m_photos, ComposeMode::Full);
            int bandsSeen = 0;
            const SheetBandHook stopAtTheSecondBand = [&bandsSeen](const QImage&, int) {
                if (++bandsSeen == 2) {
                    throw std::runtime_error("stopped");
                }
            };
            // The format comes from the extension of the name. The result is used without a check,
            // which holds for the three names above.
            EXPECT_THROW(WriteSheetInBands(composition, target, *SheetFileFormatOf(target), 90, {},
                                           stopAtTheSecondBand),
                         std::runtime_error);
            // A count of 2 shows that no third band was passed on after the exception.
            EXPECT_EQ(bandsSeen, 2);
            EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), before);
            if (previous) {
                // The list of names would not show an overwritten file, so the bytes are compared
                // as well.
                EXPECT_EQ(test::ReadBytes(target), "the previous sheet");
            }
        }
    }
}

} // namespace
} // namespace morvel
