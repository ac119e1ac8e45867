// Smooth shrinking: the Lanczos-3 resampler itself, JPEG decoded reduced by libjpeg and resampled,
// and bitmaps resampled from their rows.
#include "picture/BmpCodec.h"
#include "picture/JpegCodec.h"
#include "picture/JpegVariants.h"
#include "picture/PictureFile.h"
#include "picture/PictureTestFolder.h"
#include "picture/SmoothResampler.h"
#include "support/TestPhotos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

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

// A Lanczos-3 resize worked out directly, pixel by pixel over the whole picture in doubles, for
// the resampler to be checked against.
double LanczosWeight(double distance) {
    const auto sinc = [](double x) {
        return x == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
    };
    return std::abs(distance) < 3 ? sinc(distance) * sinc(distance / 3) : 0.0;
}

// The weight of each source index for target index j; the weights inside the picture add up to 1.
std::vector<double> WeightsFor(int j, int sourceLength, int targetLength) {
    const double scale = double(sourceLength) / targetLength;
    const double width = std::max(scale, 1.0);
    const double centre = (j + 0.5) * scale;
    std::vector<double> weights(size_t(sourceLength), 0.0);
    double total = 0;
    for (int i = int(std::floor(centre - 3 * width)) - 1; i <= int(centre + 3 * width) + 1; ++i) {
        if (i < 0 || i >= sourceLength) {
            continue;
        }
        const double weight = LanczosWeight((i + 0.5 - centre) / width);
        weights[size_t(i)] = weight;
        total += weight;
    }
    for (double& weight : weights) {
        weight /= total;
    }
    return weights;
}

QImage LanczosOfWhole(const QImage& source, QSize target) {
    const QImage picture = source.convertToFormat(QImage::Format_RGB32);
    const int width = picture.width();
    // Across first, every source row in doubles.
    std::vector<double> across(size_t(target.width()) * picture.height() * 3, 0.0);
    for (int x = 0; x < target.width(); ++x) {
        const std::vector<double> weights = WeightsFor(x, width, target.width());
        for (int sx = 0; sx < width; ++sx) {
            if (weights[size_t(sx)] == 0) {
                continue;
            }
            for (int sy = 0; sy < picture.height(); ++sy) {
                const QRgb p = picture.pixel(sx, sy);
                double* sums = &across[(size_t(sy) * target.width() + x) * 3];
                sums[0] += weights[size_t(sx)] * qRed(p);
                sums[1] += weights[size_t(sx)] * qGreen(p);
                sums[2] += weights[size_t(sx)] * qBlue(p);
            }
        }
    }
    QImage result(target, QImage::Format_RGB32);
    const auto channel = [](double v) { return std::clamp(int(std::lround(v)), 0, 255); };
    for (int y = 0; y < target.height(); ++y) {
        const std::vector<double> weights = WeightsFor(y, picture.height(), target.height());
        for (int x = 0; x < target.width(); ++x) {
            double sums[3] = {0, 0, 0};
            for (int sy = 0; sy < picture.height(); ++sy) {
                if (weights[size_t(sy)] == 0) {
                    continue;
                }
                for (int c = 0; c < 3; ++c) {
                    sums[c] += weights[size_t(sy)] *
                               across[(size_t(sy) * target.width() + x) * 3 + size_t(c)];
                }
            }
            result.setPixel(x, y, qRgb(channel(sums[0]), channel(sums[1]), channel(sums[2])));
        }
    }
    return result;
}

struct ResampleCase {
    const char* meaning;
    std::vector<int> source;
    std::vector<int> target;
};

TEST(SmoothResample, KnownRowsComeOutAsTheFilterGives) {
    const std::vector<ResampleCase> cases = {
        {"same size keeps every pixel", {1, 2, 3, 200}, {1, 2, 3, 200}},
        {"all into one: a symmetric row gives its middle", {10, 20, 30, 40, 50}, {30}},
        {"a flat row stays flat", {77, 77, 77, 77, 77, 77, 77}, {77, 77, 77}},
    };
    for (const ResampleCase& c : cases) {
        const QSize target(int(c.target.size()), 1);
        EXPECT_EQ(Greys(SmoothResample(Row(c.source), target)), c.target) << c.meaning;
        // Rows and columns are resampled alike.
        const QImage column = Row(c.source).transformed(QTransform().rotate(90));
        EXPECT_EQ(
            Greys(
                SmoothResample(column, target.transposed()).transformed(QTransform().rotate(-90))),
            c.target)
            << c.meaning << " (as a column)";
    }
}

TEST(SmoothResample, RingingAtAHardEdgeIsClippedAtBlackAndWhiteNotWrapped) {
    // Enlarged, the filter's negative lobes undershoot below 0 before the edge and overshoot
    // above 255 after it; the pixels next to the edge are in between.
    const std::vector<int> greys = Greys(SmoothResample(Row({0, 0, 0, 255, 255, 255}), {12, 1}));
    ASSERT_EQ(greys.size(), 12u);
    for (int x = 0; x < 4; ++x) {
        EXPECT_LE(greys[size_t(x)], 10) << x;
        EXPECT_GE(greys[size_t(x + 8)], 245) << x;
    }
    EXPECT_EQ(greys.front(), 0);
    EXPECT_EQ(greys.back(), 255);
    EXPECT_GT(greys[6], greys[5]);
}

TEST(SmoothResample, MatchesTheFilterWorkedOutOverTheWholePicture) {
    const QImage picture = MakePattern(61, 47, 4);
    for (const QSize target :
         {QSize(20, 15), QSize(7, 40), QSize(61, 47), QSize(90, 60), QSize(1, 1), QSize(3, 47)}) {
        SCOPED_TRACE(std::to_string(target.width()) + " x " + std::to_string(target.height()));
        // Single-precision sums may round the other way.
        EXPECT_LE(
            LargestDifference(LanczosOfWhole(picture, target), SmoothResample(picture, target)), 1);
    }
}

TEST(SmoothResample, ChannelsAreResampledApartAndAFlatColourStaysFlat) {
    QImage picture(37, 23, QImage::Format_RGB32);
    picture.fill(qRgb(200, 10, 77));
    for (const QSize target : {QSize(5, 3), QSize(37, 23), QSize(50, 31), QSize(1, 1)}) {
        QImage expected(target, QImage::Format_RGB32);
        expected.fill(qRgb(200, 10, 77));
        EXPECT_EQ(FirstDifference(expected, SmoothResample(picture, target)), "");
    }
}

TEST(SmoothResample, StreamedRowsGiveTheWholePictureResample) {
    const QImage picture = MakePattern(123, 77, 4);
    for (const QSize target : {QSize(17, 11), QSize(123, 30), QSize(200, 160)}) {
        SmoothResampler resampler(picture.size(), target);
        for (int y = 0; y < picture.height(); ++y) {
            EXPECT_FALSE(resampler.done());
            resampler.addRow(reinterpret_cast<const QRgb*>(picture.constScanLine(y)));
        }
        EXPECT_TRUE(resampler.done());
        const QImage streamed = resampler.takeTarget();
        EXPECT_EQ(FirstDifference(SmoothResample(picture, target), streamed), "");
        EXPECT_LE(LargestDifference(LanczosOfWhole(picture, target), streamed), 1);
    }
}

TEST(SmoothResample, ATallPictureShrunkToFewRowsHoldsOnlyTheirSums) {
    // Shrunk to one row, every row of the source reaches the target row: the resampler adds each
    // into the row's sums instead of keeping the rows until the last one comes.
    const QSize tall(18, 65000);
    const QSize target(14, 1);
    EXPECT_LT(SmoothResampler::bytesFor(tall, target), 2 * 1024 * 1024);
    const QImage picture = MakePattern(5, 3000, 4);
    for (const QSize small : {QSize(5, 1), QSize(3, 2), QSize(4, 7)}) {
        SCOPED_TRACE(std::to_string(small.width()) + " x " + std::to_string(small.height()));
        EXPECT_LE(LargestDifference(LanczosOfWhole(picture, small), SmoothResample(picture, small)),
                  1);
    }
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
        // The JPEG's last block across and down holds 3 and 5 stripes, padded by the encoder
        // with copies of the last one, so a reduced decode sees it lighter or darker there: the
        // filter carries that into the last column and row of the cell.
        const QImage inner = smooth.copy(0, 0, smooth.width() - 1, smooth.height() - 1);
        EXPECT_LE(LargestDistanceFrom(inner, 128), tolerance);
        EXPECT_LE(LargestDistanceFrom(smooth, 128), tolerance + 16);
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

// Where the smooth path may differ from resampling the full decode: libjpeg's reduced decode
// treats chroma sampled unequally across and down (4:2:2, 4:4:0) coarser at sharp colour edges,
// and CMYK is converted to RGB after the reduction averaged the inks, not before.
bool DiffersMoreThanRounding(const JpegOptions& options) {
    return options.hSampling != options.vSampling || options.cmyk || options.ycck;
}

class SmoothJpegTest : public ::testing::TestWithParam<JpegVariant> {};

TEST_P(SmoothJpegTest, MatchesTheLanczosResizeOfTheFullDecode) {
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
            DifferenceOf(LanczosOfWhole(whole, cell),
                         LoadPictureSampled(path, cell.width(), cell.height(), kSmooth));
        EXPECT_LT(closeness.mean, meanTolerance);
        EXPECT_LE(closeness.largest, largestTolerance);
    }
}

INSTANTIATE_TEST_SUITE_P(Encodings, SmoothJpegTest, ::testing::ValuesIn(JpegVariants()),
                         [](const auto& info) { return VariantName(info.param); });

TEST(SmoothBmp, IsTheLanczosResizeOfTheWholeBitmap) {
    PictureTestFolder folder;
    const QImage picture = MakePattern(301, 199, 3);
    for (const QImage::Format format : {QImage::Format_RGB888, QImage::Format_Indexed8}) {
        const std::string path = folder.path("photo.bmp");
        WriteTestBmp(path, picture, format);
        for (const QSize cell : {QSize(30, 20), QSize(301, 199), QSize(400, 250)}) {
            EXPECT_EQ(
                FirstDifference(SmoothResample(DecodeBmp(path), cell),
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
