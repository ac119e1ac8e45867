/*
 * Checks the JPEG size reader and the full, sampled and in-memory decoders on files written, cut
 * or forged for each test. One group runs over the encodings in JpegVariants and compares the
 * pixels with the source picture and with Qt's reader. The others cover ink colours, files cut
 * short, content that is not JPEG, unusual paths, and the limits on scans, work, pixels and
 * memory. Refusals are compared by their message text, so a change of wording in the codec has to
 * be made here too.
 */
#include "files/PictureError.h"
#include "picture/JpegBytes.h"
#include "picture/JpegCodec.h"
#include "picture/JpegVariants.h"
#include "picture/PictureTestFolder.h"
#include "support/TestPhotos.h"

#include <QImageReader>
#include <cstdlib>
#include <gtest/gtest.h>

namespace morvel {
namespace {

using namespace morvel::test;

// Neither side is a multiple of 8, so the last block column and row are only partly filled and the
// decoder has to crop them: 37 = 4 * 8 + 5 and 23 = 2 * 8 + 7.
constexpr int kWidth = 37;
constexpr int kHeight = 23;

// Mean absolute difference per channel.
double MeanError(const QImage& expected, const QImage& actual) {
    // The loops run over the expected picture's size, so the actual one must be at least as large.
    // A picture off by 6 in red alone scores 2, because the sum is shared over three channels.
    double sum = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb a = expected.pixel(x, y);
            const QRgb b = actual.pixel(x, y);
            sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                   std::abs(qBlue(a) - qBlue(b));
        }
    }
    return sum / (3.0 * expected.width() * expected.height());
}

// Gives the reference for greyscale files. qGray weighs red, green and blue 11 : 16 : 5, so pure
// red 255 becomes 255 * 11 / 32 = 87.
QImage Greyed(const QImage& picture) {
    QImage grey = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < grey.height(); ++y) {
        for (int x = 0; x < grey.width(); ++x) {
            const int level = qGray(grey.pixel(x, y));
            grey.setPixel(x, y, qRgb(level, level, level));
        }
    }
    return grey;
}

// Qt's own JPEG reader runs on the same libjpeg: an independent path to the same pixels.
QImage ReadWithQt(const std::string& path) {
    QImageReader reader(QString::fromStdString(path), "jpeg");
    // An Exif orientation must not turn Qt's result, or the pixel comparison would set different
    // places against each other.
    reader.setAutoTransform(false);
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

// Qt loads its image formats as plugins, so JPEG support can be absent on a machine; the
// comparison is then skipped instead of failing.
bool QtReadsJpeg() {
    return QImageReader::supportedImageFormats().contains("jpeg");
}

// Runs the call and returns the PictureError's text; fails the test when it does not throw one.
template <typename Call> std::string ErrorOf(Call&& call) {
    // An exception of another type is not caught here and ends the test as a failure. When nothing
    // is thrown the failure is recorded without stopping, and the empty text lets the caller's own
    // comparison run as well.
    try {
        call();
    } catch (const PictureError& error) {
        return error.what();
    }
    ADD_FAILURE() << "no PictureError";
    return {};
}

// Writes the same pattern with the options of the current variant before each test, so every test
// below runs once for each encoding.
class JpegVariantTest : public ::testing::TestWithParam<JpegVariant> {
protected:
    void SetUp() override { WriteTestJpeg(m_path, m_picture, GetParam().options); }

    // Members are initialised in the order they are declared, and the path is built from the
    // folder, so the folder has to stay first.
    PictureTestFolder m_folder;
    const std::string m_path = m_folder.path("photo.jpg");
    const QImage m_picture = MakePattern(kWidth, kHeight, 5);
};

TEST_P(JpegVariantTest, HeaderGivesThePictureSize) {
    EXPECT_EQ(ReadJpegSize(m_path), QSize(kWidth, kHeight));
}

TEST_P(JpegVariantTest, DecodesToOpaqueRgb32OfThatSize) {
    const QImage decoded = DecodeJpeg(m_path);
    // A fatal check, because the loop below reads pixels by the expected size and would run
    // outside a smaller picture.
    ASSERT_EQ(decoded.size(), QSize(kWidth, kHeight));
    EXPECT_EQ(decoded.format(), QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            ASSERT_EQ(qAlpha(decoded.pixel(x, y)), 255) << "at (" << x << ", " << y << ")";
        }
    }
}

TEST_P(JpegVariantTest, ColoursStayCloseToThePicture) {
    const bool grey = GetParam().options.greyscale;
    const QImage decoded = DecodeJpeg(m_path);
    // Greyscale variants have lost their colour for good, so they are measured against the greyed
    // picture. The bound is a mean over all channels and leaves room for lossy coding; exact
    // pixels are the matter of the comparison with Qt.
    EXPECT_LT(MeanError(grey ? Greyed(m_picture) : m_picture, decoded), 16.0);
}

TEST_P(JpegVariantTest, PixelsEqualQtsJpegReader) {
    if (!QtReadsJpeg()) {
        GTEST_SKIP() << "Qt has no JPEG reader here";
    }
    // FirstDifference describes the first mismatch, so an empty text means equal pictures and a
    // failure prints where they part.
    EXPECT_EQ(FirstDifference(ReadWithQt(m_path), DecodeJpeg(m_path)), "");
}

TEST_P(JpegVariantTest, MemoryReaderGivesTheSameSizeAndPixels) {
    const std::string bytes = ReadBytes(m_path);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    EXPECT_EQ(ReadJpegSizeFromMemory(data, bytes.size()), QSize(kWidth, kHeight));
    // The file decoder is the reference here, so both ways in must give identical pixels, not
    // merely similar ones.
    EXPECT_EQ(FirstDifference(DecodeJpeg(m_path), DecodeJpegFromMemory(data, bytes.size())), "");
}

INSTANTIATE_TEST_SUITE_P(Encodings, JpegVariantTest, ::testing::ValuesIn(JpegVariants()),
                         [](const auto& info) { return VariantName(info.param); });

TEST(JpegReadTest, GreyscaleIsDrawnGrey) {
    PictureTestFolder folder;
    const std::string path = folder.path("grey.jpg");
    WriteTestJpeg(path, MakePattern(20, 10), {.greyscale = true});
    const QImage decoded = DecodeJpeg(path);
    for (int y = 0; y < decoded.height(); ++y) {
        for (int x = 0; x < decoded.width(); ++x) {
            const QRgb pixel = decoded.pixel(x, y);
            ASSERT_TRUE(qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel))
                << "at (" << x << ", " << y << ")";
        }
    }
}

// Saturated primaries with white and black show up a swapped channel or an inverted ink scale at
// once, which a mean error over a mixed pattern could hide.
TEST(JpegReadTest, CmykAndYcckPrimariesComeOutRight) {
    // Five 16 x 16 blocks: red, green, blue, white, black.
    const std::vector<QRgb> colours = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000};
    QImage blocks(16 * int(colours.size()), 16, QImage::Format_RGB32);
    for (size_t i = 0; i < colours.size(); ++i) {
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                blocks.setPixel(int(i) * 16 + x, y, colours[i]);
            }
        }
    }
    PictureTestFolder folder;
    for (const JpegOptions& options : {JpegOptions{.cmyk = true}, JpegOptions{.ycck = true}}) {
        const std::string path = folder.path("blocks.jpg");
        WriteTestJpeg(path, blocks, options);
        const QImage decoded = DecodeJpeg(path);
        for (size_t i = 0; i < colours.size(); ++i) {
            // The centre of each block is read, away from the edges where lossy coding mixes
            // neighbouring colours. Block 2 (blue) is sampled at x = 2 * 16 + 8 = 40.
            const QRgb centre = decoded.pixel(int(i) * 16 + 8, 8);
            EXPECT_NEAR(qRed(centre), qRed(colours[i]), 8)
                << "block " << i << " ycck " << options.ycck;
            EXPECT_NEAR(qGreen(centre), qGreen(colours[i]), 8) << "block " << i;
            EXPECT_NEAR(qBlue(centre), qBlue(colours[i]), 8) << "block " << i;
        }
    }
}

TEST(JpegReadTest, YcckWrittenByAnotherEncoderHasTheRightColours) {
    // ImageMagick's CMYK JPEG (stored as Adobe YCCK): red, green, blue and white 16 x 16 blocks.
    const QImage decoded = DecodeJpeg(TestDataPath("ycck-by-imagemagick.jpg"));
    // Four blocks of 16 pixels side by side give 64 x 16. The check is fatal because the loop
    // samples up to x = 56.
    ASSERT_EQ(decoded.size(), QSize(64, 16));
    const std::vector<QRgb> colours = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    for (size_t i = 0; i < colours.size(); ++i) {
        const QRgb centre = decoded.pixel(int(i) * 16 + 8, 8);
        EXPECT_NEAR(qRed(centre), qRed(colours[i]), 4) << "block " << i;
        EXPECT_NEAR(qGreen(centre), qGreen(colours[i]), 4) << "block " << i;
        EXPECT_NEAR(qBlue(centre), qBlue(colours[i]), 4) << "block " << i;
    }
}

TEST(JpegReadTest, CmykWithoutAdobeMarkerIsReadAsPlainInk) {
    // Without Adobe's marker 0 means no ink: the stored values of a white Adobe file (all 255)
    // read as full ink, that is black.
    PictureTestFolder folder;
    const std::string path = folder.path("plain-cmyk.jpg");
    QImage white(16, 16, QImage::Format_RGB32);
    white.fill(Qt::white);
    WriteTestJpeg(path, white, {.cmyk = true});
    WriteBytes(path, WithoutAdobeSegment(ReadBytes(path)));
    const QRgb centre = DecodeJpeg(path).pixel(8, 8);
    // The three channels together may reach 12, an average of 4 each, which allows for coding loss
    // and still demands black.
    EXPECT_LE(qRed(centre) + qGreen(centre) + qBlue(centre), 12);
}

TEST(JpegReadTest, ExifAndIccSegmentsChangeNoPixel) {
    PictureTestFolder folder;
    const QImage picture = MakePattern(30, 20);
    WriteTestJpeg(folder.path("plain.jpg"), picture);
    WriteTestJpeg(folder.path("tagged.jpg"), picture, {.exifAndIcc = true});
    // Makes sure the tagged file really carries extra bytes; without them the comparison below
    // would pass while proving nothing.
    ASSERT_GT(ReadBytes(folder.path("tagged.jpg")).size(),
              ReadBytes(folder.path("plain.jpg")).size());
    EXPECT_EQ(FirstDifference(DecodeJpeg(folder.path("plain.jpg")),
                              DecodeJpeg(folder.path("tagged.jpg"))),
              "");
}

// Files cut short somewhere after a readable header.
struct CutCase {
    const char* name;
    // Share of the bytes between the scan header and the end marker that stay in the file; 1 drops
    // the end marker alone.
    double keptShareOfScanData; // 0: nothing after the scan header
    bool progressive;
};

class JpegCutShortTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(JpegCutShortTest, SizeIsReadAndDecodingGivesAPictureWithoutError) {
    PictureTestFolder folder;
    const std::string whole = folder.path("whole.jpg");
    const std::string cut = folder.path("cut.jpg");
    WriteTestJpeg(whole, MakePattern(64, 48), {.progressive = GetParam().progressive});
    const std::string bytes = ReadBytes(whole);
    const size_t start = ScanDataStart(bytes);
    // The 2 leaves out the end marker. With 2602 bytes, data starting at 600 and a share of 0.5,
    // 600 + 2000 * 0.5 = 1600 bytes are kept. For the progressive case the share counts from the
    // first scan header, so later scans and their headers are part of it.
    const size_t kept =
        start + size_t(double(bytes.size() - 2 - start) * GetParam().keptShareOfScanData);
    WriteBytes(cut, bytes.substr(0, kept));

    EXPECT_EQ(ReadJpegSize(cut), QSize(64, 48));
    QImage decoded;
    EXPECT_NO_THROW(decoded = DecodeJpeg(cut));
    EXPECT_EQ(decoded.size(), QSize(64, 48));
    QImage sampled;
    // The sampled decoder has to tolerate the same damage and still return the full target size.
    EXPECT_NO_THROW(sampled = DecodeJpegSampled(cut, 20, 15));
    EXPECT_EQ(sampled.size(), QSize(20, 15));
}

INSTANTIATE_TEST_SUITE_P(CutPoints, JpegCutShortTest,
                         ::testing::Values(CutCase{"rightAfterScanHeader", 0.0, false},
                                           CutCase{"halfTheData", 0.5, false},
                                           CutCase{"onlyEndMarkerMissing", 1.0, false},
                                           CutCase{"progressiveHalf", 0.5, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JpegReadTest, CutShortFileKeepsTheRowsThatWereThere) {
    PictureTestFolder folder;
    const std::string whole = folder.path("whole.jpg");
    const std::string cut = folder.path("cut.jpg");
    // Without chroma subsampling a block row is 8 pixel rows high, so the 8 rows compared below
    // come from the first block row alone and need nothing from the rows after it.
    WriteTestJpeg(whole, MakePattern(64, 64), {.hSampling = 1, .vSampling = 1});
    const std::string bytes = ReadBytes(whole);
    // Three quarters of the whole file, headers included. The compared rows are the first of eight
    // block rows, well ahead of the cut.
    WriteBytes(cut, bytes.substr(0, bytes.size() * 3 / 4));
    const QImage expected = DecodeJpeg(whole).copy(0, 0, 64, 8);
    EXPECT_EQ(FirstDifference(expected, DecodeJpeg(cut).copy(0, 0, 64, 8)), "");
}

TEST(JpegReadTest, MissingFileIsNamedWithTheSystemsReason) {
    PictureTestFolder folder;
    const std::string path = folder.path("absent.jpg");
    const std::string expected = "Cannot open file \"" + path + "\". No such file or directory";
    // The size reader reports a file it cannot open by returning no size, while both decoders
    // throw, with the same text.
    EXPECT_EQ(ReadJpegSize(path), std::nullopt);
    EXPECT_EQ(ErrorOf([&] { DecodeJpeg(path); }), expected);
    EXPECT_EQ(ErrorOf([&] { DecodeJpegSampled(path, 5, 5); }), expected);
}

struct WrongContentCase {
    const char* name;
    // A std::string and not a C string, because the bitmap case contains zero bytes; its length is
    // passed explicitly so that they are kept.
    std::string bytes;
    const char* reason; // part of the message after the file name
};

class JpegWrongContentTest : public ::testing::TestWithParam<WrongContentCase> {};

TEST_P(JpegWrongContentTest, IsNoSizeAndAnErrorNamingTheFile) {
    PictureTestFolder folder;
    const std::string path = folder.path("photo.jpg");
    WriteBytes(path, GetParam().bytes);
    EXPECT_EQ(ReadJpegSize(path), std::nullopt);
    const std::string error = ErrorOf([&] { DecodeJpeg(path); });
    // Searching backwards from position 0 can only match at the start, so this tests that the
    // message begins with the text.
    EXPECT_EQ(error.rfind("Cannot read JPEG file \"" + path + "\". ", 0), 0u) << error;
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
    // The sampled decoder must fail with the very same message, so a user reads one reason
    // whichever path was taken.
    EXPECT_EQ(ErrorOf([&] { DecodeJpegSampled(path, 3, 3); }), error);
    EXPECT_EQ(ReadJpegSizeFromMemory(reinterpret_cast<const uint8_t*>(GetParam().bytes.data()),
                                     GetParam().bytes.size()),
              std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Contents, JpegWrongContentTest,
    ::testing::Values(
        WrongContentCase{"text", "just some words\n", "Not a JPEG file"},
        WrongContentCase{"bitmap", std::string("BM\x36\0\0\0", 6) + std::string(60, 'x'),
                         "Not a JPEG file"},
        WrongContentCase{"empty", "", "Empty input file"},
        WrongContentCase{"onlyStartOfImage", "\xFF\xD8", "no image"},
        WrongContentCase{"startOfImageThenJunk", "\xFF\xD8\xFF\xE0junkjunkjunk", "JPEG"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JpegReadTest, FolderNamedLikeAPhotoIsAnErrorNamingIt) {
    PictureTestFolder folder;
    const std::string path = folder.path("folder.jpg");
    // Makes a real folder under a photo's name, so the path exists and the failure comes from what
    // it is.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path)));
    EXPECT_EQ(ReadJpegSize(path), std::nullopt);
    EXPECT_EQ(ErrorOf([&] { DecodeJpeg(path); }),
              "Cannot open file \"" + path + "\". Is a directory");
}

TEST(JpegReadTest, FileNameThatIsNotUtf8Opens) {
    PictureTestFolder folder;
    // 0xE9 followed by an ASCII dot is not valid UTF-8, so the path has to reach the system as raw
    // bytes; a detour through UTF-8 text would change the name.
    const std::string path = folder.path("caf") + "\xE9.jpg"; // Latin-1 "café"
    WriteTestJpeg(path, MakePattern(9, 7));
    EXPECT_EQ(ReadJpegSize(path), QSize(9, 7));
    EXPECT_EQ(DecodeJpeg(path).size(), QSize(9, 7));
}

TEST(JpegReadTest, ScanCountAtTheLimitOrBelowDecodes) {
    // A greyscale file with every coefficient bit in its own scan has 704 scans.
    PictureTestFolder folder;
    const std::string path = folder.path("many-scans.jpg");
    const QImage picture = MakePattern(16, 16);
    // The counts here and in the next test fit eleven scans per coefficient: 64 * 11 = 704 in
    // grey, and 11 + 3 * 63 * 11 = 2090 in colour when the three DC terms share their scans.
    WriteTestJpeg(path, picture, {.greyscale = true, .scanPerBit = true});
    const QImage decoded = DecodeJpeg(path);
    EXPECT_LT(MeanError(Greyed(picture), decoded), 16.0);
}

TEST(JpegReadTest, FileWithThousandsOfScansIsRefused) {
    // The colour version has 2090 scans.
    PictureTestFolder folder;
    const std::string path = folder.path("thousands-of-scans.jpg");
    WriteTestJpeg(path, MakePattern(16, 16), {.hSampling = 1, .vSampling = 1, .scanPerBit = true});
    // Reading the size does not apply the scan limit, so such a file still reports its size and is
    // refused on decoding.
    EXPECT_EQ(ReadJpegSize(path), QSize(16, 16));
    const std::string expected = "Cannot read JPEG file \"" + path +
                                 "\". The file holds more than " + std::to_string(kJpegMaxScans) +
                                 " scans.";
    EXPECT_EQ(ErrorOf([&] { DecodeJpeg(path); }), expected);
    EXPECT_EQ(ErrorOf([&] { DecodeJpegSampled(path, 4, 4); }), expected);
}

TEST(JpegReadTest, RepeatedScansAreRefusedOnceTheyPassTheWorkBudget) {
    PictureTestFolder folder;
    QImage flat(2048, 2048, QImage::Format_RGB32);
    flat.fill(qRgb(128, 128, 128));
    WriteTestJpeg(folder.path("flat.jpg"), flat, {.progressive = true, .greyscale = true});
    const std::string bytes = ReadBytes(folder.path("flat.jpg"));
    // 2048 / 8 = 256 blocks along each side, with one component because the file is greyscale.
    const int64_t blocks = 256 * 256;
    const int64_t budget = std::max(kJpegMinWorkBlocks, kJpegMaxScansPerBlock * blocks);
    // libjpeg's greyscale script has 6 scans, each visiting every block.
    const int withinBudget = int(budget / blocks) - 6;
    struct Case {
        const char* name;
        int repeats;
        bool decodes;
    };
    const Case cases[] = {
        {"scans up to the budget", withinBudget, true},
        {"one scan past the budget", withinBudget + 1, false},
        {"a hundred scans past it", withinBudget + 100, false},
    };
    for (const Case& c : cases) {
        const std::string path = folder.path("repeated.jpg");
        WriteBytes(path, WithLastScanRepeated(bytes, c.repeats));
        EXPECT_EQ(ReadJpegSize(path), QSize(2048, 2048)) << c.name;
        if (c.decodes) {
            EXPECT_NO_THROW(DecodeJpegSampled(path, 16, 16)) << c.name;
        } else {
            // The message counts scans up to the first one over the budget, so one scan too many
            // and a hundred too many give the same number: decoding stops there and does not read
            // on to the end.
            EXPECT_EQ(ErrorOf([&] { DecodeJpegSampled(path, 16, 16); }),
                      "Cannot read JPEG file \"" + path +
                          "\". Its scans ask for more decoding work than a picture of its size "
                          "needs (" +
                          std::to_string(budget / blocks + 1) + " scans so far).")
                << c.name;
        }
    }
}

TEST(JpegReadTest, ForgedHugeHeaderIsRefusedBeforeAnythingIsAllocated) {
    PictureTestFolder folder;
    const std::string path = folder.path("forged-65500x65500.jpg");
    WriteTestJpeg(folder.path("small.jpg"), MakePattern(16, 16));
    // Only the header's numbers change; the data is still that of a 16 x 16 picture. The claim of
    // about 4.3 billion pixels must be refused from the header alone.
    WriteBytes(path, WithForgedSize(ReadBytes(folder.path("small.jpg")), 65500, 65500));
    // Intake reads no size for it, so that a sketch never takes in what a full sheet refuses.
    EXPECT_EQ(ReadJpegSize(path), std::nullopt);
    const std::string expected = "Cannot read JPEG file \"" + path +
                                 "\". The picture is 65500 x 65500 pixels, more than this "
                                 "program decodes.";
    EXPECT_EQ(ErrorOf([&] { DecodeJpeg(path); }), expected);
    EXPECT_EQ(ErrorOf([&] { DecodeJpegSampled(path, 100, 100); }), expected);
}

// The size reader and the decoder share the pixel cap: a header over it gives no size.
TEST(JpegReadTest, SizeIsReadExactlyUpToThePixelCap) {
    PictureTestFolder folder;
    WriteTestJpeg(folder.path("small.jpg"), MakePattern(16, 16));
    const std::string small = ReadBytes(folder.path("small.jpg"));
    struct Case {
        const char* name;
        QSize claimed;
        bool sizeRead;
    };
    // The cap is a number of pixels and not a side length: 16384 * 16384 = 268435456 is still
    // read, and one more row of 16384 pixels is not.
    const Case cases[] = {
        {"exactly the cap", QSize(16384, 16384), true},
        {"one row over the cap", QSize(16384, 16385), false},
        {"widest and tallest a file holds", QSize(65500, 65500), false},
    };
    for (const Case& c : cases) {
        const std::string bytes = WithForgedSize(small, c.claimed.width(), c.claimed.height());
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        const std::optional<QSize> expected =
            c.sizeRead ? std::optional<QSize>(c.claimed) : std::nullopt;
        EXPECT_EQ(ReadJpegSizeFromMemory(data, bytes.size()), expected) << c.name;
        const std::string path = folder.path("forged.jpg");
        WriteBytes(path, bytes);
        // The file reader and the memory reader must draw the line at the same place.
        EXPECT_EQ(ReadJpegSize(path), expected) << c.name;
    }
}

TEST(JpegReadTest, ProgressiveFileNeedingTooMuchMemoryIsRefused) {
    // 12000 x 12000 at 4:4:4 keeps 864 MB of coefficients while the scans come in.
    PictureTestFolder folder;
    const std::string path = folder.path("forged-progressive.jpg");
    WriteTestJpeg(folder.path("small.jpg"), MakePattern(16, 16),
                  {.hSampling = 1, .vSampling = 1, .progressive = true});
    // 12000 * 12000 pixels * 3 components * 2 bytes a coefficient = 864 MB. Its 144 million pixels
    // are under the pixel cap, so it is the memory limit that refuses this file.
    WriteBytes(path, WithForgedSize(ReadBytes(folder.path("small.jpg")), 12000, 12000));
    EXPECT_EQ(ErrorOf([&] { DecodeJpeg(path); }),
              "Cannot read JPEG file \"" + path +
                  "\". The picture needs more than 448 MB of memory to decode.");
}

TEST(JpegReadTest, MemoryReaderRefusesNothingAtAll) {
    // No data gives no size from the size reader but an exception from the decoder, the same split
    // as for files.
    EXPECT_EQ(ReadJpegSizeFromMemory(nullptr, 0), std::nullopt);
    EXPECT_THROW(DecodeJpegFromMemory(nullptr, 0), PictureError);
}

} // namespace
} // namespace morvel
