// Previews of sheets: the whole sheet shrunk, or samples of the rows the preview needs.
#include "index/SheetPreview.h"
#include "support/PhotoRecords.h"
#include "support/TestPhotos.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace morvel {
namespace {

// The side that limits the picture gets the length of the box, and the other is scaled and
// truncated: 250 x 1000 in a box of 250 gives 250 * 250 / 1000 = 62.5, so 62. A side that would
// come to 0 becomes 1.
TEST(SheetPreviewTest, FitSizeShrinksKeepingProportionsAndNeverBelowOnePixel) {
    struct Case {
        QSize picture;
        QSize box;
        QSize fitted;
    };
    const Case cases[] = {
        {{100, 50}, {250, 250}, {100, 50}},     // smaller: natural size
        {{500, 250}, {250, 250}, {250, 125}},   // wider
        {{250, 1000}, {250, 250}, {62, 250}},   // taller: truncated
        {{200, 4000000}, {250, 250}, {1, 250}}, // a thread of a sheet keeps one column
        {{4000000, 3}, {250, 250}, {250, 1}},   {{300, 300}, {0, 0}, {1, 1}}, // no box at all
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitSize(c.picture, c.box), c.fitted)
            << c.picture.width() << "x" << c.picture.height();
    }
}

// The mean of 4 x 4 samples per preview pixel, taken from the whole sheet.
QImage SampleWholeSheet(const QImage& sheet, QSize previewSize) {
    // The middle of sample i, truncated to a pixel. For 400 columns and a preview 2 wide the step
    // is 400 / 8 = 50, so the samples are at 25, 75 and on to 375. The last one stays inside,
    // since i + 0.5 is below the number of samples.
    const auto position = [](int i, int sheetLength, int previewLength) {
        const double step = double(sheetLength) / (previewLength * kPreviewSamplesPerSide);
        return int((i + 0.5) * step);
    };
    QImage preview(previewSize, QImage::Format_RGB32);
    for (int y = 0; y < previewSize.height(); ++y) {
        for (int x = 0; x < previewSize.width(); ++x) {
            int sum[3] = {0, 0, 0};
            for (int sy = 0; sy < kPreviewSamplesPerSide; ++sy) {
                for (int sx = 0; sx < kPreviewSamplesPerSide; ++sx) {
                    const QRgb pixel = sheet.pixel(position(x * kPreviewSamplesPerSide + sx,
                                                            sheet.width(), previewSize.width()),
                                                   position(y * kPreviewSamplesPerSide + sy,
                                                            sheet.height(), previewSize.height()));
                    sum[0] += qRed(pixel);
                    sum[1] += qGreen(pixel);
                    sum[2] += qBlue(pixel);
                }
            }
            constexpr int kCount = kPreviewSamplesPerSide * kPreviewSamplesPerSide;
            preview.setPixel(x, y,
                             qRgb((sum[0] + kCount / 2) / kCount, (sum[1] + kCount / 2) / kCount,
                                  (sum[2] + kCount / 2) / kCount));
        }
    }
    return preview;
}

TEST(SheetPreviewTest, ALargeSheetIsPreviewedFromItsSampledRowsAsTheWholeSheetHasThem) {
    SheetParameters p;
    p.cellWidth = 200;
    p.cellHeight = 200;
    p.columns = 2;
    p.rows = 211; // 400 x 42200: just over the pixels previewed whole
    p.addCaptions = true;
    p.infoDimensions = true;
    p.addTitle = true;
    p.titleText = QStringLiteral("Rok w zdjęciach");
    std::vector<Photo> photos;
    // Two columns of 211 rows make 422 cells, one for each record. No photo file is written,
    // because these sheets are only sketched.
    for (int i = 0; i < 2 * p.rows; ++i) {
        photos.push_back(test::PhotoRecord("photo" + std::to_string(i) + ".jpg", 40 + i, 300 - i));
    }
    SheetComposition whole(p, photos, ComposeMode::Sketch);
    // If the limit were raised above this sheet, ComposePreview could shrink the whole sheet, and
    // the comparison with samples would no longer test the sampled way.
    ASSERT_GT(int64_t(whole.size().width()) * whole.size().height(), kWholePreviewPixels);
    const QImage sheet = whole.drawWhole();
    // The height limits both previews: they are 2 x 250 and 8 x 900, so the samples lie at
    // different distances.
    for (const QSize box : {QSize(250, 250), QSize(60, 900)}) {
        SheetComposition sampled(p, photos, ComposeMode::Sketch);
        const QImage preview = ComposePreview(sampled, box);
        ASSERT_EQ(preview.size(), FitSize(sheet.size(), box));
        // No tolerance is given, so the sampler has to choose the same positions and round in the
        // same way as SampleWholeSheet.
        EXPECT_EQ(test::FirstDifference(SampleWholeSheet(sheet, preview.size()), preview), "");
        // Bands streamed past a sampler while the sheet is saved give the same preview.
        PreviewSampler streamed(sheet.size(), preview.size());
        // The bands are 100 rows high, half a cell, and go from the top down without gaps, so each
        // sampled row passes the sampler once.
        for (int top = 0; top < sheet.height(); top += 100) {
            streamed.addBand(sheet.copy(0, top, sheet.width(), 100), top);
        }
        EXPECT_EQ(test::FirstDifference(preview, streamed.preview()), "");
    }
}

TEST(SheetPreviewTest, ASmallSheetIsTheWholeSheetShrunkSmoothly) {
    SheetParameters p;
    p.cellWidth = 300;
    p.cellHeight = 200;
    p.columns = 3;
    p.rows = 2;
    // Five copies of one record leave the sixth cell empty, and a.jpg need not exist for a sketch.
    const std::vector<Photo> photos(5, test::PhotoRecord("a.jpg", 640, 480));
    SheetComposition whole(p, photos, ComposeMode::Sketch);
    const QImage expected =
        whole.drawWhole().scaled(QSize(250, 111), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The preview is made from a second composition, so the drawing of the expected picture has no
    // part in it.
    SheetComposition previewed(p, photos, ComposeMode::Sketch);
    EXPECT_EQ(test::FirstDifference(expected, ComposePreview(previewed, QSize(250, 250))), "");
}

} // namespace
} // namespace morvel
