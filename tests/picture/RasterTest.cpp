/*
 * Checks FillRect, DrawPicture and StretchDraw on small canvases, mostly against a second canvas
 * worked out pixel by pixel from a plain formula. Whole canvases are compared, so a pixel changed
 * outside the target counts as much as a wrong colour inside it. The cases push positions and
 * rectangles past the edges, reverse or empty them and go to the limits of 32-bit integers. The
 * functions that choose source pixels for stretching are also checked alone, against fixed numbers
 * that follow the same centre-sampling formula.
 */
#include "picture/Raster.h"
#include "support/TestPhotos.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

using test::FirstDifference;
using test::MakePattern;

// Both colours are opaque and have three different channel values, so swapped channels would be
// noticed.
constexpr QRgb kBackground = 0xFF102030;
constexpr QRgb kPaint = 0xFFC08040;

QImage Canvas(int width, int height) {
    QImage canvas(width, height, QImage::Format_RGB32);
    // QImage leaves new pixels uninitialised; without the fill, untouched areas of two canvases
    // could differ.
    canvas.fill(kBackground);
    return canvas;
}

// The same operation worked out pixel by pixel: which pixels of the canvas change, to what.
template <typename PixelAt> QImage Expected(int width, int height, PixelAt pixelAt) {
    QImage expected = Canvas(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The callback gets the background so that it can hand it back for pixels the
            // operation must leave alone.
            expected.setPixel(x, y, pixelAt(x, y, kBackground));
        }
    }
    return expected;
}

struct FillCase {
    const char* name;
    // Left, top, right, bottom; the right column and bottom row are not part of the rectangle.
    PixelRect rect;
};

class FillRectTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillRectTest, PaintsExactlyTheHalfOpenRectangleInsideTheCanvas) {
    const PixelRect rect = GetParam().rect;
    QImage canvas = Canvas(7, 5);
    // Passed without alpha bits, as 0xC08040, while the expected pixels are the opaque 0xFFC08040.
    FillRect(canvas, rect, kPaint & 0xFFFFFF);
    const QImage expected = Expected(7, 5, [&](int x, int y, QRgb old) {
        // {1, 1, 4, 3} covers columns 1 to 3 and rows 1 to 2, six pixels. A reversed rectangle
        // such as {4, 3, 1, 1} matches none, as no x is both at least 4 and below 1.
        const bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
        return inside ? kPaint : old;
    });
    EXPECT_EQ(FirstDifference(expected, canvas), "");
    // Clamping keeps the probe on the 7 by 5 canvas, even for a left edge of INT32_MIN.
    EXPECT_EQ(qAlpha(canvas.pixel(std::clamp(rect.left, 0, 6), std::clamp(rect.top, 0, 4))), 255);
}

// In "extremeValues" right minus left is 4294967295, too large for 32 bits, yet the whole canvas
// must be painted.
INSTANTIATE_TEST_SUITE_P(
    Rectangles, FillRectTest,
    ::testing::Values(FillCase{"inside", {1, 1, 4, 3}}, FillCase{"whole", {0, 0, 7, 5}},
                      FillCase{"overHangsEveryEdge", {-3, -2, 20, 9}},
                      FillCase{"overHangsRightOnly", {3, 1, 20, 3}},
                      FillCase{"leftOutside", {-5, 1, -1, 3}},
                      FillCase{"belowCanvas", {1, 5, 4, 9}}, FillCase{"reversed", {4, 3, 1, 1}},
                      FillCase{"emptyWidth", {2, 1, 2, 4}},
                      FillCase{"extremeValues", {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}}),
    [](const auto& info) { return std::string(info.param.name); });

struct DrawCase {
    const char* name;
    int x;
    int y;
};

class DrawPictureTest : public ::testing::TestWithParam<DrawCase> {};

TEST_P(DrawPictureTest, CopiesOneToOneAndClipsAtTheCanvasEdges) {
    const DrawCase& draw = GetParam();
    const QImage source = MakePattern(4, 3, 7);
    QImage canvas = Canvas(9, 6);
    DrawPicture(canvas, source, draw.x, draw.y);
    const QImage expected = Expected(9, 6, [&](int x, int y, QRgb old) {
        // Widened first because 0 - INT32_MIN, from the "farAway" case, does not fit in 32 bits.
        const int64_t sx = int64_t(x) - draw.x;
        const int64_t sy = int64_t(y) - draw.y;
        // Drawn at (-2, -1), canvas pixel (0, 0) shows source pixel (2, 1).
        return (sx >= 0 && sx < 4 && sy >= 0 && sy < 3) ? source.pixel(int(sx), int(sy)) : old;
    });
    EXPECT_EQ(FirstDifference(expected, canvas), "");
}

INSTANTIATE_TEST_SUITE_P(Positions, DrawPictureTest,
                         ::testing::Values(DrawCase{"origin", 0, 0}, DrawCase{"inside", 3, 2},
                                           DrawCase{"negativeCropsLeftAndTop", -2, -1},
                                           DrawCase{"rightAndBottomClipped", 7, 5},
                                           DrawCase{"rightClipped", 7, 2},
                                           DrawCase{"entirelyLeft", -4, 0},
                                           DrawCase{"entirelyBelow", 0, 6},
                                           DrawCase{"farAway", INT32_MIN, INT32_MAX}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DrawPictureTest, IsOpaqueForPicturesWithAlpha) {
    QImage translucent(2, 2, QImage::Format_ARGB32);
    // Fully transparent, so blending would leave the background; the colour must arrive as C8 64
    // 32 all the same.
    translucent.fill(qRgba(200, 100, 50, 0));
    QImage canvas = Canvas(2, 2);
    DrawPicture(canvas, translucent, 0, 0);
    EXPECT_EQ(canvas.pixel(1, 1) & 0xFFFFFF, 0xC86432u);
}

TEST(StretchSourceIndexTest, FollowsTheCentreSamplingFormula) {
    // ((2i + 1) * sw) / (2 * w): enlarging repeats, shrinking drops, equal sizes map 1:1.
    EXPECT_EQ(StretchSourceIndexes(0, 6, 3, 6), (std::vector<int>{0, 0, 1, 1, 2, 2}));
    // With i = 0, 1, 2 the formula gives 9/6, 27/6 and 45/6, rounded down to 1, 4 and 7.
    EXPECT_EQ(StretchSourceIndexes(0, 3, 9, 3), (std::vector<int>{1, 4, 7}));
    EXPECT_EQ(StretchSourceIndexes(0, 4, 4, 4), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(StretchSourceIndexes(0, 5, 2, 5), (std::vector<int>{0, 0, 1, 1, 1}));
    EXPECT_EQ(StretchSourceIndexes(0, 1, 1000, 1), (std::vector<int>{500}));
    // The first two arguments are the starting target index and how many to return: i = 2 gives
    // 50/8 = 6 and i = 3 gives 70/8 = 8.
    EXPECT_EQ(StretchSourceIndexes(2, 2, 10, 4), (std::vector<int>{6, 8}));
}

TEST(StretchSourceIndexTest, DoesNotOverflowForLargeSizes) {
    // (2i + 1) * sw exceeds 32 bits here.
    EXPECT_EQ(StretchSourceIndex(65499, 65500, 65500), 65499);
    // 79999 * 2000000000 / 80000 is exactly 1999975000; the product needs 64 bits though the
    // result fits in 32.
    EXPECT_EQ(StretchSourceIndex(39999, 2000000000, 40000), 1999975000);
}

struct StretchCase {
    const char* name;
    int sourceWidth;
    int sourceHeight;
    PixelRect rect;
};

class StretchDrawTest : public ::testing::TestWithParam<StretchCase> {};

TEST_P(StretchDrawTest, SamplesTheNearestSourcePixelForEveryCoveredPixel) {
    const StretchCase& stretch = GetParam();
    const QImage source = MakePattern(stretch.sourceWidth, stretch.sourceHeight, 3);
    QImage canvas = Canvas(12, 9);
    StretchDraw(canvas, stretch.rect, source);
    const PixelRect r = stretch.rect;
    const QImage expected = Expected(12, 9, [&](int x, int y, QRgb old) {
        if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) {
            return old;
        }
        // Counted from the rectangle's own left edge, not the canvas edge, so clipping must not
        // shift the picture. In "clippedAtEveryEdge" canvas column 0 is i = 4 of 19, giving 9 * 13
        // / 38 = 3. The last index stays below the source width because 2i + 1 is less than twice
        // the target width.
        const auto sx = ((2 * int64_t(x - r.left) + 1) * stretch.sourceWidth) / (2 * r.width());
        const auto sy = ((2 * int64_t(y - r.top) + 1) * stretch.sourceHeight) / (2 * r.height());
        return source.pixel(int(sx), int(sy));
    });
    EXPECT_EQ(FirstDifference(expected, canvas), "");
}

INSTANTIATE_TEST_SUITE_P(
    Rectangles, StretchDrawTest,
    ::testing::Values(StretchCase{"sameSize", 5, 4, {2, 1, 7, 5}},
                      StretchCase{"enlarging", 3, 2, {0, 0, 12, 9}},
                      StretchCase{"shrinking", 40, 31, {1, 2, 8, 7}},
                      StretchCase{"enlargeOneWayShrinkOther", 2, 30, {0, 0, 11, 4}},
                      StretchCase{"onePixelTarget", 17, 13, {5, 5, 6, 6}},
                      StretchCase{"onePixelSource", 1, 1, {2, 2, 9, 8}},
                      StretchCase{"clippedAtEveryEdge", 13, 11, {-4, -3, 15, 12}},
                      StretchCase{"clippedOnTheRight", 9, 4, {5, 2, 15, 6}},
                      StretchCase{"mostlyOutside", 6, 6, {-20, -20, 2, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

struct NothingCase {
    const char* name;
    PixelRect rect;
};

class StretchDrawNothingTest : public ::testing::TestWithParam<NothingCase> {};

TEST_P(StretchDrawNothingTest, LeavesTheCanvasUntouched) {
    QImage canvas = Canvas(6, 6);
    StretchDraw(canvas, GetParam().rect, MakePattern(4, 4));
    EXPECT_EQ(FirstDifference(Canvas(6, 6), canvas), "");
}

// Empty sides would make the sampling formula divide by zero. In "overflowingWidth" right minus
// left wraps to 1 in 32 bits, so a width test on the wrapped value would take this reversed
// rectangle for a valid one.
INSTANTIATE_TEST_SUITE_P(Rectangles, StretchDrawNothingTest,
                         ::testing::Values(NothingCase{"reversedHorizontally", {5, 0, 1, 4}},
                                           NothingCase{"reversedVertically", {0, 5, 4, 1}},
                                           NothingCase{"emptyWidth", {3, 0, 3, 4}},
                                           NothingCase{"emptyHeight", {0, 2, 4, 2}},
                                           NothingCase{"outside", {6, 6, 10, 10}},
                                           NothingCase{"overflowingWidth",
                                                       {INT32_MAX, 0, INT32_MIN, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StretchDrawTest, NullSourceDrawsNothing) {
    QImage canvas = Canvas(3, 3);
    // A null QImage is 0 by 0, so there is no source pixel to sample.
    StretchDraw(canvas, PixelRect{0, 0, 3, 3}, QImage());
    EXPECT_EQ(FirstDifference(Canvas(3, 3), canvas), "");
}

TEST(RasterTest, OtherCanvasFormatsBecomeRgb32) {
    QImage canvas(4, 4, QImage::Format_RGB888);
    canvas.fill(Qt::black);
    // FillRect replaces the caller's canvas with an RGB32 one, and the black outside the rectangle
    // has to survive that conversion.
    FillRect(canvas, PixelRect{1, 1, 3, 3}, kPaint);
    EXPECT_EQ(canvas.format(), QImage::Format_RGB32);
    EXPECT_EQ(canvas.pixel(2, 2), kPaint);
    EXPECT_EQ(canvas.pixel(0, 0), 0xFF000000u);
}

} // namespace
} // namespace morvel
