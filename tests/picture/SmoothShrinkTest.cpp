// Smooth shrinking: the area average itself, JPEG decoded reduced by libjpeg and averaged, and
// bitmaps averaged from their rows.
#include "picture/AreaAverage.h"
#include "picture/BmpCodec.h"
#include "picture/JpegCodec.h"
#include "picture/JpegVariants.h"
#include "picture/PictureFile.h"
#include "picture/PictureTestFolder.h"
#include "support/TestPhotos.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

using namespace morvel::test;

constexpr PhotoOptions kSmooth{.smoothShrink = true};

QImage Row(const std::vector<int>& greys) {
    QImage picture(int(greys.size()), 1, QImage::Format_RGB32);
    for (size_t x = 0; x < greys.size(); ++x) {
        picture.setPixel(int(x), 0, qRgb(greys[x], greys[x], greys[x]));
    }
    return picture;
}

std::vector<int> Greys(const QImage& row) {
    std::vector<int> greys;
    for (int x = 0; x < row.width(); ++x) {
        greys.push_back(qGreen(row.pixel(x, 0)));
    }
    return greys;
}

struct AverageCase {
    const char* meaning;
    std::vector<int> source;
    std::vector<int> target;
};

TEST(AreaAverage, EachPixelIsTheMeanOfTheAreaItCovers) {
    const std::vector<AverageCase> cases = {
        {"halving pairs", {0, 100, 200, 220}, {50, 210}},
        {"three into two: the middle pixel split", {0, 90, 180}, {30, 150}},
        {"all into one", {10, 20, 30, 40, 50}, {30}},
        {"same size", {1, 2, 3}, {1, 2, 3}},
        {"two into three: the middle one straddles", {0, 90}, {0, 45, 90}},
        {"rounding to nearest", {0, 1}, {1}},
    };
    for (const AverageCase& c : cases) {
        const QSize target(int(c.target.size()), 1);
        EXPECT_EQ(Greys(AreaAverage(Row(c.source), target)), c.target) << c.meaning;
        // Rows and columns are averaged alike.
        const QImage column = Row(c.source).transformed(QTransform().rotate(90));
        EXPECT_EQ(
            Greys(AreaAverage(column, target.transposed()).transformed(QTransform().rotate(-90))),
            c.target)
            << c.meaning << " (as a column)";
    }
}

TEST(AreaAverage, ChannelsAreAveragedApartAndAFlatColourStaysFlat) {
    QImage picture(37, 23, QImage::Format_RGB32);
    picture.fill(qRgb(200, 10, 77));
    for (const QSize target : {QSize(5, 3), QSize(37, 23), QSize(50, 31), QSize(1, 1)}) {
        QImage expected(target, QImage::Format_RGB32);
        expected.fill(qRgb(200, 10, 77));
        EXPECT_EQ(FirstDifference(expected, AreaAverage(picture, target)), "");
    }
}

TEST(AreaAverage, StreamedRowsGiveTheWholePictureAverage) {
    const QImage picture = MakePattern(123, 77, 4);
    const QSize target(17, 11);
    AreaAverager averager(picture.size(), target);
    for (int y = 0; y < picture.height(); ++y) {
        EXPECT_FALSE(averager.done());
        averager.addRow(reinterpret_cast<const QRgb*>(picture.constScanLine(y)));
    }
    EXPECT_TRUE(averager.done());
    EXPECT_EQ(FirstDifference(AreaAverage(picture, target), averager.takeTarget()), "");
}

// Fine stripes one pixel wide, black and white, across or down.
QImage Stripes(int width, int height, bool vertical) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool white = ((vertical ? x : y) % 2) == 0;
            picture.setPixel(x, y, white ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
    }
    return picture;
}

// The largest distance of any pixel's channel from the grey.
int LargestDistanceFrom(const QImage& picture, int grey) {
    int largest = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - grey), std::abs(qGreen(p) - grey),
                                std::abs(qBlue(p) - grey)});
        }
    }
    return largest;
}

struct StripeCase {
    const char* name;
    bool vertical;
    QSize cell;
};

class FineStripesTest : public ::testing::TestWithParam<StripeCase> {};

TEST_P(FineStripesTest, CellShowsTheMeanGreyNotMoire) {
    const StripeCase& c = GetParam();
    const QImage stripes = Stripes(1203, 901, c.vertical);
    // A cell pixel covers some stripes and part of one more: its mean may be off the grey by half
    // a stripe's share.
    const int across =
        c.vertical ? stripes.width() / c.cell.width() : stripes.height() / c.cell.height();
    const int tolerance = 128 / across + 10; // and JPEG loses some of the stripes
    PictureTestFolder folder;
    const std::string jpeg = folder.path("stripes.jpg");
    WriteTestJpeg(jpeg, stripes, {.quality = 95, .hSampling = 1, .vSampling = 1});
    const std::string bmp = folder.path("stripes.bmp");
    WriteTestBmp(bmp, stripes);
    for (const std::string& path : {jpeg, bmp}) {
        SCOPED_TRACE(path);
        const QImage smooth = LoadPictureSampled(path, c.cell.width(), c.cell.height(), kSmooth);
        EXPECT_LE(LargestDistanceFrom(smooth, 128), tolerance);
        // Nearest neighbour, the default, picks whole stripes: the moiré smoothing removes.
        const QImage sampled = LoadPictureSampled(path, c.cell.width(), c.cell.height());
        EXPECT_GE(LargestDistanceFrom(sampled, 128), 100);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stripes, FineStripesTest,
    ::testing::Values(StripeCase{"verticalInAWideCell", true, QSize(200, 150)},
                      StripeCase{"horizontalInAWideCell", false, QSize(200, 150)},
                      StripeCase{"verticalReducedByAQuarter", true, QSize(140, 100)},
                      StripeCase{"horizontalInASmallCell", false, QSize(100, 75)}),
    [](const auto& info) { return std::string(info.param.name); });

// Cells of a 640 x 480 photo: libjpeg reduces by 8, 4, 2 and not at all, to sizes that are and
// are not whole fractions of the reduced picture.
const std::vector<QSize> kCells = {QSize(40, 30),  QSize(33, 27),   QSize(80, 60),
                                   QSize(101, 70), QSize(200, 150), QSize(300, 200),
                                   QSize(640, 10), QSize(700, 500)};

// Where the smooth path may differ from averaging the full decode: libjpeg's reduced decode
// treats chroma sampled unequally across and down (4:2:2, 4:4:0) coarser at sharp colour edges,
// and CMYK is converted to RGB after the reduction averaged the inks, not before.
bool DiffersMoreThanRounding(const JpegOptions& options) {
    return options.hSampling != options.vSampling || options.cmyk || options.ycck;
}

class SmoothJpegTest : public ::testing::TestWithParam<JpegVariant> {};

TEST_P(SmoothJpegTest, MatchesTheAreaAverageOfTheFullDecode) {
    const bool coarser = DiffersMoreThanRounding(GetParam().options);
    const double meanTolerance = coarser ? 3.5 : 1.5;
    const int largestTolerance = coarser ? 40 : 20;
    PictureTestFolder folder;
    const std::string path = folder.path("photo.jpg");
    WriteTestJpeg(path, MakePattern(640, 480, 7), GetParam().options);
    const QImage whole = DecodeJpeg(path);
    for (const QSize cell : kCells) {
        SCOPED_TRACE(std::to_string(cell.width()) + " x " + std::to_string(cell.height()));
        const PictureDifference closeness =
            DifferenceOf(AreaAverage(whole, cell),
                         LoadPictureSampled(path, cell.width(), cell.height(), kSmooth));
        EXPECT_LT(closeness.mean, meanTolerance);
        EXPECT_LE(closeness.largest, largestTolerance);
    }
}

INSTANTIATE_TEST_SUITE_P(Encodings, SmoothJpegTest, ::testing::ValuesIn(JpegVariants()),
                         [](const auto& info) { return VariantName(info.param); });

TEST(SmoothBmp, IsTheAreaAverageOfTheWholeBitmap) {
    PictureTestFolder folder;
    const QImage picture = MakePattern(301, 199, 3);
    for (const QImage::Format format : {QImage::Format_RGB888, QImage::Format_Indexed8}) {
        const std::string path = folder.path("photo.bmp");
        WriteTestBmp(path, picture, format);
        for (const QSize cell : {QSize(30, 20), QSize(301, 199), QSize(400, 250)}) {
            EXPECT_EQ(
                FirstDifference(AreaAverage(DecodeBmp(path), cell),
                                LoadPictureSampled(path, cell.width(), cell.height(), kSmooth)),
                "");
        }
    }
}

TEST(SmoothJpeg, OtherOptionsOffLeaveTheSampledDecodeAsItWas) {
    // Smoothing is its own path: with it off the sampled decode is the nearest-neighbour one.
    PictureTestFolder folder;
    const std::string path = folder.path("photo.jpg");
    WriteTestJpeg(path, MakePattern(320, 240, 5), {});
    EXPECT_EQ(FirstDifference(DecodeJpegSampled(path, 50, 40),
                              LoadPictureSampled(path, 50, 40, PhotoOptions{})),
              "");
}

} // namespace
} // namespace morvel
