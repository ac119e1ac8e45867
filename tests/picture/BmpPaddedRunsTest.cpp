// Run-length bitmaps whose runs go on past the width into the row's padding, as ImageMagick
// writes them: taken in with the padding dropped, while runs past the padding, or literal runs
// past the width, still make a damaged bitmap.
#include "files/PictureError.h"
#include "picture/BmpBytes.h"
#include "picture/BmpCodec.h"
#include "picture/PictureTestFolder.h"
#include "picture/Raster.h"
#include "support/TestPhotos.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

using namespace morvel::test;

TEST(BmpPaddedRunsTest, ImageMagicksPaddedRowsAreReadAsQtDecodesThem) {
    // 13 x 6 in three colours: ImageMagick encodes 16 pixels a row, the 3 of padding as a run of
    // their own on some rows and as the end of the last colour's run on others.
    const std::string path = TestDataPath("rle8-padded-rows-by-imagemagick.bmp");
    const QImage expected =
        QImage(QString::fromStdString(TestDataPath("rle8-padded-rows-by-imagemagick.png")))
            .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(expected.size(), QSize(13, 6));
    EXPECT_EQ(ReadBmpSize(path), QSize(13, 6));
    EXPECT_EQ(FirstDifference(expected, DecodeBmp(path)), "");
    QImage stretched(7, 4, QImage::Format_RGB32);
    StretchDraw(stretched, {0, 0, 7, 4}, expected);
    EXPECT_EQ(FirstDifference(stretched, DecodeBmpSampled(path, 7, 4)), "");
}

const std::string kEndOfLine = std::string("\0\0", 2);
const std::string kEndOfBitmap = std::string("\0\1", 2);

// 5 x 2 pixels of palette indexes 1 (red) and 2 (blue); its rows hold 8 pixels with padding.
std::string FiveWideRle8(const std::string& runs) {
    const BmpLayout layout{
        5, 2, 8, BmpCompression::Rle8, false, {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 0, 255)},
        {}};
    return BmpFile(layout, runs);
}

struct PaddedCase {
    const char* name;
    std::string runs; // bottom row first
    bool takenIn;
};

class BmpPaddedRunsCaseTest : public ::testing::TestWithParam<PaddedCase> {};

TEST_P(BmpPaddedRunsCaseTest, PaddingIsDroppedAndRunsPastItAreDamage) {
    PictureTestFolder folder;
    const std::string path = folder.path("runs.bmp");
    WriteBytes(path, FiveWideRle8(GetParam().runs));
    if (!GetParam().takenIn) {
        EXPECT_EQ(ReadBmpSize(path), std::nullopt);
        EXPECT_THROW(DecodeBmp(path), PictureError);
        return;
    }
    EXPECT_EQ(ReadBmpSize(path), QSize(5, 2));
    QImage expected(5, 2, QImage::Format_RGB32);
    FillRect(expected, {0, 0, 5, 1}, qRgb(0, 0, 255));
    FillRect(expected, {0, 1, 5, 2}, qRgb(255, 0, 0));
    EXPECT_EQ(FirstDifference(expected, DecodeBmp(path)), "");
}

INSTANTIATE_TEST_SUITE_P(
    Runs, BmpPaddedRunsCaseTest,
    ::testing::Values(
        PaddedCase{"paddingInRunsOfItsOwn",
                   std::string("\5\1\3\0", 4) + kEndOfLine + std::string("\5\2\3\0", 4) +
                       kEndOfLine,
                   true},
        PaddedCase{"runsGoingOnIntoThePadding",
                   "\7\1" + kEndOfLine + "\x08\2" + kEndOfLine + kEndOfBitmap, true},
        PaddedCase{"runPastThePadding", "\x09\1" + kEndOfLine + "\5\2" + kEndOfLine, false},
        PaddedCase{"paddingRunPastThePadding",
                   std::string("\5\1\4\0", 4) + kEndOfLine + "\5\2" + kEndOfLine, false},
        PaddedCase{"literalRunPastTheWidth",
                   std::string("\0\6\1\1\1\1\1\1", 8) + kEndOfLine + "\5\2" + kEndOfLine, false},
        PaddedCase{"paddingWithoutTheWholeRow", "\4\1" + kEndOfLine + "\5\2" + kEndOfLine, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvel
