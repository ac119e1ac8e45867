/*
 * Holds the sampled JPEG decoder to one rule: its result equals, pixel for pixel, a full decode
 * stretched into the same target. The rule is checked over encodings combined with target sizes,
 * on a tall picture where long runs of rows can be skipped, and on a file cut in half. The
 * reference goes through DecodeJpeg and StretchDraw, so a change to the rounding or filtering of
 * either must be matched in the sampled path.
 */
#include "picture/JpegBytes.h"
#include "picture/JpegCodec.h"
#include "picture/JpegVariants.h"
#include "picture/PictureTestFolder.h"
#include "picture/Raster.h"
#include "support/TestPhotos.h"

#include <gtest/gtest.h>
#include <tuple>

namespace morvel {
namespace {

using namespace morvel::test;

// The plain reference path: decode the whole picture, then stretch it into the target.
QImage DecodeThenStretch(const std::string& path, int width, int height) {
    QImage target(width, height, QImage::Format_RGB32);
    // A colour to stand out: a pixel that StretchDraw left unpainted would stay magenta and show
    // up as a difference.
    target.fill(Qt::magenta);
    StretchDraw(target, PixelRect{0, 0, width, height}, DecodeJpeg(path));
    return target;
}

// Source 101 x 67: odd in both directions, neither a multiple of 8 nor of 16.
constexpr int kSourceWidth = 101;
// The last blocks are partly filled: 101 = 12 * 8 + 5 and 67 = 8 * 8 + 3.
constexpr int kSourceHeight = 67;

struct TargetSize {
    const char* name;
    int width;
    int height;
};

// Covers shrinking, equal size and enlarging, one side growing while the other shrinks (300 x 20),
// and targets a single pixel wide or high, where the stretch has one source position to choose.
const std::vector<TargetSize> kTargets = {
    {"shrinkALot", 7, 5},  {"shrink", 33, 22},    {"shrinkSlightly", 100, 66},
    {"sameSize", 101, 67}, {"enlarge", 250, 170}, {"enlargeOneWay", 300, 20},
    {"onePixel", 1, 1},    {"oneColumn", 1, 67},  {"oneRow", 101, 1},
    {"tallThin", 2, 200},
};

using SampledCase = std::tuple<JpegVariant, TargetSize>;

class JpegSampledTest : public ::testing::TestWithParam<SampledCase> {};

TEST_P(JpegSampledTest, EqualsFullDecodeThenStretchDraw) {
    const auto& [variant, target] = GetParam();
    PictureTestFolder folder;
    const std::string path = folder.path("photo.jpg");
    WriteTestJpeg(path, MakePattern(kSourceWidth, kSourceHeight, 11), variant.options);
    EXPECT_EQ(FirstDifference(DecodeThenStretch(path, target.width, target.height),
                              DecodeJpegSampled(path, target.width, target.height)),
              "");
}

INSTANTIATE_TEST_SUITE_P(EncodingsAndTargets, JpegSampledTest,
                         ::testing::Combine(::testing::ValuesIn(JpegVariants()),
                                            ::testing::ValuesIn(kTargets)),
                         [](const auto& info) {
                             // Joining both names keeps each test name unique, as every variant
                             // runs with every target.
                             return VariantName(std::get<0>(info.param)) + "_" +
                                    std::get<1>(info.param).name;
                         });

// Tall pictures make the sampled decode skip many whole block rows at a time.
struct TallCase {
    const char* name;
    JpegOptions options;
    int width;
    int height;
};

class JpegSampledTallTest : public ::testing::TestWithParam<TallCase> {};

TEST_P(JpegSampledTallTest, EqualsFullDecodeAfterLongSkips) {
    PictureTestFolder folder;
    const std::string path = folder.path("tall.jpg");
    // With 1203 rows drawn into 7, neighbouring target rows lie about 172 source rows apart, more
    // than ten block rows even at 16 rows each.
    WriteTestJpeg(path, MakePattern(40, 1203, 2), GetParam().options);
    const TallCase& tall = GetParam();
    EXPECT_EQ(FirstDifference(DecodeThenStretch(path, tall.width, tall.height),
                              DecodeJpegSampled(path, tall.width, tall.height)),
              "");
}

INSTANTIATE_TEST_SUITE_P(
    Skips, JpegSampledTallTest,
    ::testing::Values(TallCase{"yuv420", {}, 9, 7}, TallCase{"yuv420FewRows", {}, 40, 3},
                      TallCase{"yuv440", {.hSampling = 1, .vSampling = 2}, 13, 11},
                      TallCase{"greyscale", {.greyscale = true}, 9, 7},
                      TallCase{"progressive", {.progressive = true}, 9, 7},
                      TallCase{"restartMarkers", {.restartInterval = 2}, 9, 7},
                      TallCase{"adobeYcck", {.ycck = true}, 9, 7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JpegSampledTest, CutShortFileGivesWhatTheFullDecodeGives) {
    PictureTestFolder folder;
    const std::string whole = folder.path("whole.jpg");
    const std::string cut = folder.path("cut.jpg");
    WriteTestJpeg(whole, MakePattern(90, 70));
    const std::string bytes = ReadBytes(whole);
    WriteBytes(cut, bytes.substr(0, bytes.size() / 2));
    // Both paths must fill the missing part alike, so the rule holds for damaged files too.
    EXPECT_EQ(FirstDifference(DecodeThenStretch(cut, 31, 23), DecodeJpegSampled(cut, 31, 23)), "");
}

TEST(JpegSampledTest, TargetWithoutPixelsIsANullImage) {
    PictureTestFolder folder;
    const std::string path = folder.path("photo.jpg");
    WriteTestJpeg(path, MakePattern(8, 8));
    // A zero or negative side gives a null image and no exception, even though the file itself is
    // readable.
    EXPECT_TRUE(DecodeJpegSampled(path, 0, 5).isNull());
    EXPECT_TRUE(DecodeJpegSampled(path, 5, -1).isNull());
}

} // namespace
} // namespace morvel
