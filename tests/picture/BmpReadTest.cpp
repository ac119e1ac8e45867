/*
 * Checks that ReadBmpSize and DecodeBmp agree on which bitmaps are readable and what they hold.
 * Good files come from the hand-made builders, from Qt's own writer and from ImageMagick, and
 * their decoded pixels are compared with a known picture. Damaged or foreign files must give no
 * size and a PictureError that names the file. The tests write their bytes into a
 * PictureTestFolder and read them back by path, apart from the ImageMagick sample, which is stored
 * test data.
 */
#include "files/PictureError.h"
#include "picture/BmpBytes.h"
#include "picture/BmpCodec.h"
#include "picture/PictureTestFolder.h"
#include "support/TestPhotos.h"

#include <QImageReader>
#include <cstdlib>
#include <gtest/gtest.h>

namespace morvel {
namespace {

using namespace morvel::test;

constexpr int kWidth = 5; // odd, so that rows need padding and nibbles do not pair up
constexpr int kHeight = 3;

// The static tables further down build files from these colours, so the palette must stay defined
// above them. The first two entries, black and white, serve as the 1-bit palette.
const std::vector<QRgb> kPalette = {0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00,
                                    0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFF808080};

// Index (x + 2y) mod colours: every row differs, so a flipped picture shows.
std::vector<int> Indexes(int colours) {
    std::vector<int> indexes;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // With eight colours the three rows start at index 0, 2 and 4.
            indexes.push_back((x + 2 * y) % colours);
        }
    }
    return indexes;
}

// One bit can select only two colours, so the mono palette is cut to its first two entries.
// MakeFixture takes the number of colours from the palette's size, which keeps its indexes within
// range.
std::vector<QRgb> Palette(int bitCount) {
    return bitCount == 1 ? std::vector<QRgb>(kPalette.begin(), kPalette.begin() + 2) : kPalette;
}

struct BmpCase {
    std::string name;
    int bitCount;
    BmpCompression compression;
    RleMode rleMode = RleMode::ShortRuns;
};

// The file for a case and the picture it holds.
struct BmpFixture {
    std::string bytes;
    QImage picture;
};

// Returns the encoded file together with the picture a decoder should give back. Both are made
// from the same indexes, and the picture has row 0 at the top whichever order the file stores, so
// one expected picture serves both row orders.
BmpFixture MakeFixture(const BmpCase& bmp, bool topDown) {
    BmpLayout layout{kWidth, kHeight, bmp.bitCount, bmp.compression, topDown, {}, {}};
    if (bmp.bitCount <= 8) {
        layout.palette = Palette(bmp.bitCount);
        const std::vector<int> indexes = Indexes(int(layout.palette.size()));
        const bool rle =
            bmp.compression == BmpCompression::Rle8 || bmp.compression == BmpCompression::Rle4;
        return {BmpFile(layout, rle ? RleRows(layout, indexes, bmp.rleMode)
                                    : PackedIndexRows(layout, indexes)),
                IndexedPicture(kWidth, kHeight, indexes, layout.palette)};
    }
    if (bmp.compression == BmpCompression::Bitfields) {
        // The 16-bit masks must be 5-6-5, because that is how ColourRows packs bit-field pixels
        // whatever masks it is given.
        layout.masks = bmp.bitCount == 16 ? std::vector<uint32_t>{0xF800, 0x07E0, 0x001F}
                                          : std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x0000FF};
    }
    // Depths without a palette show the same eight-colour pattern. The returned picture keeps the
    // full colours, not the ones cut down to 16 bits, which is why the comparison needs a
    // tolerance there.
    const QImage picture = IndexedPicture(kWidth, kHeight, Indexes(int(kPalette.size())), kPalette);
    return {BmpFile(layout, ColourRows(layout, picture)), picture};
}

// 16-bit pixels keep 5 or 6 bits a channel; Qt widens them without filling the low bits.
int Tolerance(const BmpCase& bmp) {
    // White goes in as 255 >> 3 = 31 and comes back as 31 << 3 = 248, which is 7 off and so within
    // 8. The other depths lose nothing and must match exactly.
    return bmp.bitCount == 16 ? 8 : 0;
}

// Returns an empty string when every pixel is within the tolerance, so a test can compare with ""
// and a failure prints the first pixel that is off. Alpha is not compared.
std::string FirstDifferenceBeyond(const QImage& expected, const QImage& actual, int tolerance) {
    if (expected.size() != actual.size()) {
        // The pixel loop would read outside the smaller picture, so a difference in size is left
        // to FirstDifference.
        return FirstDifference(expected, actual);
    }
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb a = expected.pixel(x, y);
            const QRgb b = actual.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > tolerance ||
                std::abs(qGreen(a) - qGreen(b)) > tolerance ||
                std::abs(qBlue(a) - qBlue(b)) > tolerance) {
                return "first difference at (" + std::to_string(x) + ", " + std::to_string(y) +
                       "): expected " + QColor(a).name().toStdString() + ", actual " +
                       QColor(b).name().toStdString();
            }
        }
    }
    return {};
}

// Gives the message of the PictureError thrown by the call. If nothing is thrown, the test is
// marked as failed and an empty text comes back; an exception of another type passes through and
// fails the test in the framework.
template <typename Call> std::string ErrorOf(Call&& call) {
    try {
        call();
    } catch (const PictureError& error) {
        return error.what();
    }
    ADD_FAILURE() << "no PictureError";
    return {};
}

// Rows without a fourth value use short runs. The literal rows do get literal runs, because kWidth
// is 5 and RleRows needs at least 3.
const std::vector<BmpCase> kDepths = {
    {"mono", 1, BmpCompression::Rgb},
    {"fourBit", 4, BmpCompression::Rgb},
    {"eightBit", 8, BmpCompression::Rgb},
    {"rgb555", 16, BmpCompression::Rgb},
    {"rgb565", 16, BmpCompression::Bitfields},
    {"rgb24", 24, BmpCompression::Rgb},
    {"rgb32", 32, BmpCompression::Rgb},
    {"rgb32Bitfields", 32, BmpCompression::Bitfields},
    {"rle8", 8, BmpCompression::Rle8},
    {"rle8Literal", 8, BmpCompression::Rle8, RleMode::Literal},
    {"rle4", 4, BmpCompression::Rle4},
    {"rle4Literal", 4, BmpCompression::Rle4, RleMode::Literal},
};

using DepthCase = std::tuple<BmpCase, bool>;

class BmpDepthTest : public ::testing::TestWithParam<DepthCase> {
protected:
    void SetUp() override {
        const auto& [bmp, topDown] = GetParam();
        m_fixture = MakeFixture(bmp, topDown);
        WriteBytes(m_path, m_fixture.bytes);
    }

    PictureTestFolder m_folder;
    // Initialised from m_folder, so it has to be declared after it.
    const std::string m_path = m_folder.path("picture.bmp");
    BmpFixture m_fixture;
};

TEST_P(BmpDepthTest, HeaderGivesThePositiveSize) {
    // In a top-down file the header holds -3 as the height; the size reported must still be 3.
    EXPECT_EQ(ReadBmpSize(m_path), QSize(kWidth, kHeight));
}

TEST_P(BmpDepthTest, DecodesEveryPixelRightSideUp) {
    const QImage decoded = DecodeBmp(m_path);
    EXPECT_EQ(decoded.format(), QImage::Format_RGB32);
    EXPECT_EQ(FirstDifferenceBeyond(m_fixture.picture, decoded, Tolerance(std::get<0>(GetParam()))),
              "");
}

// Twelve encodings in two row orders make 24 cases, each run through both tests above.
INSTANTIATE_TEST_SUITE_P(DepthsAndRowOrders, BmpDepthTest,
                         ::testing::Combine(::testing::ValuesIn(kDepths), ::testing::Bool()),
                         [](const auto& info) {
                             return std::get<0>(info.param).name +
                                    (std::get<1>(info.param) ? "_topDown" : "_bottomUp");
                         });

struct QtWrittenCase {
    const char* name;
    QImage::Format format;
};

class BmpQtWrittenTest : public ::testing::TestWithParam<QtWrittenCase> {};

TEST_P(BmpQtWrittenTest, ReadsBackWhatQtWrote) {
    PictureTestFolder folder;
    const std::string path = folder.path("written.bmp");
    // Converting before writing makes the expected picture carry the colours left after reduction
    // to the format. What is compared is then the reading and not the loss from fewer colours.
    const QImage picture = MakePattern(13, 7).convertToFormat(GetParam().format);
    WriteTestBmp(path, picture, GetParam().format);
    EXPECT_EQ(ReadBmpSize(path), QSize(13, 7));
    EXPECT_EQ(FirstDifference(picture, DecodeBmp(path)), "");
}

INSTANTIATE_TEST_SUITE_P(Formats, BmpQtWrittenTest,
                         ::testing::Values(QtWrittenCase{"rgb24", QImage::Format_RGB888},
                                           QtWrittenCase{"indexed8", QImage::Format_Indexed8},
                                           QtWrittenCase{"mono", QImage::Format_Mono}),
                         [](const auto& info) { return std::string(info.param.name); });

// Damaged bitmaps: refused with an error naming the file, and no size at intake.
struct DamageCase {
    const char* name;
    std::string bytes;
    const char* reason;
};

// At 4 pixels and 8 bits a row fills its 32-bit unit exactly. There is no padding, so a run of 5
// has nowhere to go and counts as damage.
std::string Rle8File(const std::string& runs) {
    BmpLayout layout{4, 2, 8, BmpCompression::Rle8, false, {0xFF000000, 0xFFFF0000}, {}};
    return BmpFile(layout, runs);
}

// Comes to 102 bytes: 54 of headers and three rows of 16. Cutting it at 54 leaves no pixels, and
// cutting off 5 bytes damages the last stored row.
std::string Rgb24File() {
    return MakeFixture({"rgb24", 24, BmpCompression::Rgb}, false).bytes;
}

std::string PaletteOf300ColoursFile() {
    BmpLayout layout{4, 2, 8, BmpCompression::Rgb, false, std::vector<QRgb>(300, 0xFF000000), {}};
    return BmpFile(layout, PackedIndexRows(layout, std::vector<int>(8, 1)));
}

// A header claiming 0 bytes, read by Qt as a 6 x 174 8-bit core header, and nothing after it.
std::string UnknownHeaderSizeFile() {
    // The explicit length keeps the zero bytes, at which a plain literal would end. The file size
    // and the pixel offset both say 30 (0x1e), which is the real length, so the pixels would begin
    // just where the file stops.
    return std::string("BM\x1e\0\0\0\0\0\0\0\x1e\0\0\0\0\0\0\0\x06\0\xae\0\x01\0\x08\0\0\0\0\0",
                       30);
}

// Built with a length because the code itself contains a zero byte. It must also stay above
// kDamages, which uses it during static initialisation.
const std::string kEnd = std::string("\0\0", 2);
const std::string kEndOfBitmap = std::string("\0\1", 2);

// Each run-length case leaves some pixel unset or breaks off. In rleRowTooShort the bottom row has
// 3 of its 4 pixels; rleJump moves one pixel right and one row up before drawing 3; rleCutShort
// ends after a run length with no index; rleLiteralCutShort announces 4 pixels and supplies one.
const std::vector<DamageCase> kDamages = {
    {"cutInThePixels", Rgb24File().substr(0, Rgb24File().size() - 5),
     "The file ends before its last pixel row."},
    {"noPixelsAtAll", Rgb24File().substr(0, 54), "The file ends before its last pixel row."},
    {"rleRowTooShort", Rle8File("\3\1" + kEnd + "\4\1" + kEnd + kEndOfBitmap),
     "Its run-length data leaves pixels without a colour."},
    {"rleRunPastRowEnd", Rle8File("\5\1" + kEnd + "\4\1" + kEnd + kEndOfBitmap),
     "Its run-length data leaves pixels without a colour."},
    {"rleJump", Rle8File(std::string("\0\2\1\1", 4) + "\3\1" + kEnd + kEndOfBitmap),
     "Its run-length data leaves pixels without a colour."},
    {"rleEarlyEnd", Rle8File("\4\1" + kEnd + kEndOfBitmap),
     "Its run-length data leaves pixels without a colour."},
    {"rleCutShort", Rle8File("\4\1" + kEnd + "\2"),
     "Its run-length data leaves pixels without a colour."},
    {"rleLiteralCutShort", Rle8File("\4\1" + kEnd + std::string("\0\4\1", 3)),
     "Its run-length data leaves pixels without a colour."},
    {"colourMaskWithEveryBitSet", AllOnesMaskFile(), "A colour mask has every bit set."},
    {"alphaMaskWithEveryBitSet", AllOnesAlphaMaskFile(), "A colour mask has every bit set."},
    {"version5HeaderWithReservedFieldSet", ReservedFieldSetFile(),
     "Its version 5 header has a reserved field that is not zero."},
    {"paletteOfMoreThan256Colours", PaletteOf300ColoursFile(),
     "Its palette has more than 256 colours."},
    // Qt reads a header of any size but the known ones in the 12-byte layout.
    {"unknownHeaderSizeWithoutPixels", UnknownHeaderSizeFile(),
     "The file ends before its last pixel row."},
    {"sizeOverflowingTheRowArithmetic", OverflowingSizeFile(),
     "The file ends before its last pixel row."},
};

class BmpDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(BmpDamageTest, IsRefusedWithAClearErrorNamingTheFile) {
    PictureTestFolder folder;
    const std::string path = folder.path("damaged.bmp");
    WriteBytes(path, GetParam().bytes);
    EXPECT_EQ(ReadBmpSize(path), std::nullopt);
    // The whole message is compared, so a change of wording in the decoder has to be repeated in
    // kDamages.
    EXPECT_EQ(ErrorOf([&] { DecodeBmp(path); }),
              "Cannot read bitmap file \"" + path + "\". " + GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Damages, BmpDamageTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BmpReadTest, CompleteRleWithoutEndOfBitmapIsRead) {
    PictureTestFolder folder;
    const std::string path = folder.path("rle.bmp");
    // The bottom row comes first: four pixels of index 1, red. The top row is two black and two
    // red, and then the data ends without the end-of-bitmap code. That is accepted since no pixel
    // is left without a colour.
    WriteBytes(path, Rle8File("\4\1" + kEnd + std::string("\2\0\2\1", 4) + kEnd));
    const QImage decoded = DecodeBmp(path);
    EXPECT_EQ(decoded.pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(decoded.pixel(3, 0), 0xFFFF0000u);
    EXPECT_EQ(decoded.pixel(0, 1), 0xFFFF0000u);
}

struct NotBitmapCase {
    const char* name;
    std::string bytes;
};

class BmpNotABitmapTest : public ::testing::TestWithParam<NotBitmapCase> {};

TEST_P(BmpNotABitmapTest, IsNoSizeAndAnErrorNamingTheFile) {
    PictureTestFolder folder;
    const std::string path = folder.path("picture.bmp");
    WriteBytes(path, GetParam().bytes);
    EXPECT_EQ(ReadBmpSize(path), std::nullopt);
    const std::string error = ErrorOf([&] { DecodeBmp(path); });
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // The reason after it is left open, as it may differ between these contents.
    EXPECT_EQ(error.rfind("Cannot read bitmap file \"" + path + "\". ", 0), 0u) << error;
}

// Overwrites width and height, least significant byte first, and leaves the pixels alone, so the
// header can claim a size the data does not have. 20000 is 0x4E20 and is stored as 20 4E 00 00.
std::string WithHeaderSize(std::string bmp, int width, int height) {
    for (int i = 0; i < 4; ++i) {
        bmp[18 + size_t(i)] = char((uint32_t(width) >> (8 * i)) & 0xFF);
        bmp[22 + size_t(i)] = char((uint32_t(height) >> (8 * i)) & 0xFF);
    }
    return bmp;
}

INSTANTIATE_TEST_SUITE_P(
    Contents, BmpNotABitmapTest,
    ::testing::Values(NotBitmapCase{"empty", ""}, NotBitmapCase{"text", "not a bitmap at all"},
                      NotBitmapCase{"jpegBytes", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11)},
                      NotBitmapCase{"onlyMagic", "BM"},
                      NotBitmapCase{"zeroWidth", WithHeaderSize(Rgb24File(), 0, 3)},
                      NotBitmapCase{"claims20000Square", WithHeaderSize(Rgb24File(), 20000, 20000)},
                      NotBitmapCase{"unknownDepth",
                                    [] {
                                        std::string bmp = Rgb24File();
                                        // Byte 28 is the low byte of the bits per pixel; 7 is not
                                        // a depth the format knows.
                                        bmp[28] = 7;
                                        return bmp;
                                    }()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BmpReadTest, RleWrittenByAnotherEncoderIsRead) {
    // ImageMagick's RLE8 encoder, 12 x 6 with five colour blocks; the PNG holds the same pixels.
    const std::string path = TestDataPath("rle8-by-imagemagick.bmp");
    EXPECT_EQ(ReadBmpSize(path), QSize(12, 6));
    EXPECT_EQ(
        FirstDifference(QImage(QString::fromStdString(TestDataPath("rle8-by-imagemagick.png"))),
                        DecodeBmp(path)),
        "");
}

TEST(BmpReadTest, ReaderRunsWithTheProgramsAllocationLimit) {
    // Qt's default would refuse bitmaps above 128 MB; the limit is raised on purpose, never
    // switched off.
    PictureTestFolder folder;
    WriteTestBmp(folder.path("p.bmp"), MakePattern(2, 2));
    // The limit belongs to QImageReader as a whole and not to one reader, so a decode has to run
    // first for the check below to see the program's value.
    DecodeBmp(folder.path("p.bmp"));
    EXPECT_EQ(QImageReader::allocationLimit(), kBmpAllocationLimitMb);
}

TEST(BmpReadTest, MissingFileIsNamedWithTheSystemsReason) {
    PictureTestFolder folder;
    const std::string path = folder.path("absent.bmp");
    EXPECT_EQ(ReadBmpSize(path), std::nullopt);
    // The text after the file name is the system's message for a file that does not exist, so a
    // failed open is told apart from bad contents.
    EXPECT_EQ(ErrorOf([&] { DecodeBmp(path); }),
              "Cannot open file \"" + path + "\". No such file or directory");
}

TEST(BmpReadTest, FileNameThatIsNotUtf8Opens) {
    PictureTestFolder folder;
    // The literal is split because c is a hexadecimal digit: written in one piece, the escape
    // would go on to take in the c after EA.
    const std::string path = folder.path("zdj\xEA"
                                         "cie.bmp"); // Windows-1250 "zdjęcie"
    WriteTestBmp(path, MakePattern(6, 4));
    EXPECT_EQ(ReadBmpSize(path), QSize(6, 4));
    EXPECT_EQ(DecodeBmp(path).size(), QSize(6, 4));
}

} // namespace
} // namespace morvel
