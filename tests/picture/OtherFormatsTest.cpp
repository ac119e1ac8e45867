// PNG, GIF, TIFF, WebP, HEIC and AVIF photos: taken in by extension and content with the options,
// measured from their headers, drawn sampled, and refused with an error naming the file when
// they are mislabelled, cut short or too large to decode.
#include "files/PictureError.h"
#include "photolist/Intake.h"
#include "picture/DecodeMemory.h"
#include "picture/HeifBytes.h"
#include "picture/PictureFile.h"
#include "picture/PictureTestFolder.h"
#include "picture/QtPictureReader.h"
#include "picture/Raster.h"
#include "support/PhotoRecords.h"
#include "support/TestPhotos.h"

#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <png.h>
#include <vector>

namespace morvel {
namespace {

using namespace morvel::test;

PhotoOptions AllFormats() {
    PhotoOptions options;
    options.allFormats = true;
    return options;
}

// Blocks of 4 x 4 pixels in six colours: few enough colours for GIF, flat enough for the lossy
// codecs. The GIF fixture holds this picture at 20 x 12 as its first frame, shifted by three
// colours as its second.
QImage Blocks(int width, int height) {
    constexpr std::array<QRgb, 6> kColours{qRgb(200, 30, 40),   qRgb(20, 160, 60),
                                           qRgb(30, 60, 210),   qRgb(240, 220, 30),
                                           qRgb(250, 250, 250), qRgb(10, 10, 10)};
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.setPixel(x, y, kColours[size_t((x / 4 + 2 * (y / 4)) % 6)]);
        }
    }
    return picture;
}

void WriteWithQt(const std::string& path, const QImage& picture, const char* format) {
    QImageWriter writer(QString::fromStdString(path), format);
    writer.setQuality(100); // lossless WebP
    ASSERT_TRUE(writer.write(picture)) << path << ": " << writer.errorString().toStdString();
}

using PictureWriter = std::function<void(const std::string& path, const QImage& picture)>;

struct FormatCase {
    const char* name;
    const char* fileName;
    // Empty for the formats read from fixtures: the GIF holds Blocks(20, 12) as its first frame;
    // the HEIC fixtures, made by heif-enc (x265's encoder keeps memory to the process's end),
    // hold Blocks(20, 12) and a flat 640 x 480 picture.
    PictureWriter write;
    int tolerance; // largest difference of a colour channel from the written picture
};

const std::vector<FormatCase>& Formats() {
    static const std::vector<FormatCase> formats{
        {"png", "photo.png",
         [](const std::string& p, const QImage& q) { WriteWithQt(p, q, "png"); }, 0},
        {"gif", "photo.gif", {}, 0},
        {"tiff", "photo.TIF",
         [](const std::string& p, const QImage& q) { WriteWithQt(p, q, "tiff"); }, 0},
        {"webp", "photo.webp",
         [](const std::string& p, const QImage& q) { WriteWithQt(p, q, "webp"); }, 0},
        {"heic", "photo.heic", {}, 40},
        {"avif", "photo.avif",
         [](const std::string& p, const QImage& q) { WriteTestHeif(p, q, HeifCodec::Av1); }, 40},
    };
    return formats;
}

// A GIF of one colour, width x height, whose LZW data is only a clear code and an end code.
std::string FlatGif(int width, int height) {
    const auto sizeBytes = [](int w, int h) {
        return std::string{char(w & 0xFF), char(w >> 8), char(h & 0xFF), char(h >> 8)};
    };
    return "GIF89a" + sizeBytes(width, height) + std::string("\x80\0\0", 3) +
           std::string("\xFF\0\0\0\0\xFF", 6) + "," + std::string(4, '\0') +
           sizeBytes(width, height) + std::string("\0\x02\x01\x2C\0;", 6);
}

// Writes Blocks(width, height) in the case's format. The GIF case copies its 20 x 12 fixture or
// makes a flat GIF of another size; the HEIC case copies its 20 x 12 or flat 640 x 480 fixture.
void WriteFormat(const FormatCase& format, const std::string& path, int width, int height) {
    const bool blocks = QSize(width, height) == QSize(20, 12);
    if (std::string(format.name) == "heic") {
        ASSERT_TRUE(blocks || QSize(width, height) == QSize(640, 480));
        WriteBytes(path, ReadBytes(TestDataPath(blocks ? "blocks-by-heif-enc.heic"
                                                       : "flat-640x480-by-heif-enc.heic")));
    } else if (!format.write) {
        WriteBytes(path, blocks ? ReadBytes(TestDataPath("two-frames-by-imagemagick.gif"))
                                : FlatGif(width, height));
    } else {
        format.write(path, Blocks(width, height));
    }
}

QImage Stretched(const QImage& picture, int width, int height) {
    QImage stretched(width, height, QImage::Format_RGB32);
    StretchDraw(stretched, {0, 0, width, height}, picture);
    return stretched;
}

// The text of the PictureError that the call throws; empty when it throws none.
std::string ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const PictureError& error) {
        return error.what();
    }
    return {};
}

bool NamesFile(const std::string& error, const std::string& path) {
    return error.find("\"" + path + "\"") != std::string::npos;
}

class OtherFormatTest : public ::testing::TestWithParam<FormatCase> {
protected:
    PictureTestFolder m_folder;
    const std::string m_path = m_folder.path(GetParam().fileName);
};

TEST_P(OtherFormatTest, IsTakenInAtItsHeadersSizeAndDrawnSampled) {
    WriteFormat(GetParam(), m_path, 20, 12);
    EXPECT_EQ(ReadPictureSize(m_path, AllFormats()), QSize(20, 12));
    const QImage whole = LoadPictureSampled(m_path, 20, 12, AllFormats());
    ASSERT_EQ(whole.size(), QSize(20, 12));
    EXPECT_EQ(whole.format(), QImage::Format_RGB32);
    EXPECT_LE(LargestDifference(Blocks(20, 12), whole), GetParam().tolerance);
    // Shown alone, as the window shows a focused photo.
    EXPECT_EQ(FirstDifference(whole, LoadPhoto(m_path, AllFormats())), "");
    if (GetParam().tolerance == 0) {
        // The GIF's second frame holds other colours: only the first is drawn.
        EXPECT_EQ(FirstDifference(Blocks(20, 12), whole), "");
        EXPECT_EQ(FirstDifference(Stretched(Blocks(20, 12), 7, 5),
                                  LoadPictureSampled(m_path, 7, 5, AllFormats())),
                  "");
    }
}

TEST_P(OtherFormatTest, IsNotTakenInWithoutTheOption) {
    WriteFormat(GetParam(), m_path, 20, 12);
    EXPECT_EQ(ReadPictureSize(m_path), std::nullopt);
    EXPECT_TRUE(LoadPictureSampled(m_path, 3, 3).isNull());
}

TEST_P(OtherFormatTest, CutShortIsAnErrorNamingTheFile) {
    WriteFormat(GetParam(), m_path, 20, 12);
    const std::string whole = ReadBytes(m_path);
    for (const size_t kept : {whole.size() / 2, size_t(40), size_t(10), size_t(0)}) {
        WriteBytes(m_path, whole.substr(0, kept));
        const std::string error =
            ErrorOf([&] { LoadPictureSampled(m_path, 20, 12, AllFormats()); });
        EXPECT_TRUE(NamesFile(error, m_path)) << kept << " bytes kept: \"" << error << "\"";
    }
}

TEST_P(OtherFormatTest, PictureLargerThanTheDecodeMemoryIsRefusedBeforeDecoding) {
    // Flat pictures compress to a few kilobytes: a small file that would decode to megabytes.
    WriteFormat(GetParam(), m_path, 640, 480);
    const int64_t limit = DecodeMemoryLimit();
    SetDecodeMemoryLimit(1024 * 1024);
    EXPECT_EQ(ReadPictureSize(m_path, AllFormats()), std::nullopt);
    const std::string error = ErrorOf([&] { LoadPictureSampled(m_path, 8, 6, AllFormats()); });
    SetDecodeMemoryLimit(limit);
    EXPECT_TRUE(NamesFile(error, m_path)) << error;
    EXPECT_NE(error.find("MB of memory to decode"), std::string::npos) << error;
    EXPECT_EQ(ReadPictureSize(m_path, AllFormats()), QSize(640, 480));
}

INSTANTIATE_TEST_SUITE_P(Formats, OtherFormatTest, ::testing::ValuesIn(Formats()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OtherFormatsTest, IntakeTakesInEveryFormatWithTheOptionAndNoneWithout) {
    PictureTestFolder folder;
    std::vector<std::string> paths;
    std::vector<Photo> expected;
    for (const FormatCase& format : Formats()) {
        paths.push_back(folder.path(format.fileName));
        WriteFormat(format, paths.back(), 20, 12);
        Photo photo = test::PhotoRecord(paths.back(), 20, 12);
        photo.type = PictureTypeOf(paths.back(), AllFormats());
        photo.fileBytes = static_cast<int64_t>(std::filesystem::file_size(paths.back()));
        photo.storedWidth = 20; // no orientation: stored as shown
        photo.storedHeight = 12;
        expected.push_back(photo);
    }
    const std::string pngNamedWebp = folder.path("png.webp");
    WriteWithQt(pngNamedWebp, Blocks(20, 12), "png");
    paths.push_back(pngNamedWebp);

    std::vector<std::string> pending = paths;
    const IntakeResult all = ProcessPendingPaths(pending, AllFormats());
    EXPECT_EQ(all.photos, expected);
    ASSERT_EQ(all.leftOut.size(), 1u);
    EXPECT_EQ(all.leftOut.front().path, pngNamedWebp);
    EXPECT_EQ(all.leftOut.front().detail, "It does not hold a WebP picture.");

    pending = paths;
    const IntakeResult none = ProcessPendingPaths(pending);
    EXPECT_TRUE(none.photos.empty());
    EXPECT_EQ(none.leftOut.size(), paths.size());
}

struct MislabelledCase {
    const char* name;
    const char* fileName;
    const char* writtenAs; // Qt's writer of the content, or "jpeg" for the test encoder
};

class OtherFormatMislabelledTest : public ::testing::TestWithParam<MislabelledCase> {};

TEST_P(OtherFormatMislabelledTest, HasNoSizeAndFailsToLoadNamingTheFile) {
    PictureTestFolder folder;
    const std::string path = folder.path(GetParam().fileName);
    if (std::string(GetParam().writtenAs) == "jpeg") {
        WriteTestJpeg(path, Blocks(20, 12));
    } else {
        WriteWithQt(path, Blocks(20, 12), GetParam().writtenAs);
    }
    EXPECT_EQ(ReadPictureSize(path, AllFormats()), std::nullopt);
    const std::string error = ErrorOf([&] { LoadPictureSampled(path, 4, 4, AllFormats()); });
    EXPECT_TRUE(NamesFile(error, path)) << error;
    const std::string shownError = ErrorOf([&] { LoadPhoto(path, AllFormats()); });
    EXPECT_TRUE(NamesFile(shownError, path)) << shownError;
}

INSTANTIATE_TEST_SUITE_P(Files, OtherFormatMislabelledTest,
                         ::testing::Values(MislabelledCase{"pngNamedJpg", "x.jpg", "png"},
                                           MislabelledCase{"jpegNamedPng", "x.png", "jpeg"},
                                           MislabelledCase{"pngNamedBmp", "x.bmp", "png"},
                                           MislabelledCase{"tiffNamedWebp", "x.webp", "tiff"},
                                           MislabelledCase{"pngNamedGif", "x.gif", "png"},
                                           MislabelledCase{"webpNamedTiff", "x.tiff", "webp"},
                                           MislabelledCase{"pngNamedHeic", "x.heic", "png"},
                                           MislabelledCase{"jpegNamedAvif", "x.avif", "jpeg"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OtherFormatsTest, TransparentPixelsAreDrawnOverWhite) {
    PictureTestFolder folder;
    const std::string path = folder.path("alpha.png");
    QImage picture(3, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(255, 0, 0, 0));   // transparent red
    picture.setPixel(1, 0, qRgba(0, 0, 255, 128)); // half blue
    picture.setPixel(2, 0, qRgba(0, 100, 0, 255)); // opaque green
    WriteWithQt(path, picture, "png");
    const QImage drawn = LoadPictureSampled(path, 3, 1, AllFormats());
    ASSERT_EQ(drawn.size(), QSize(3, 1));
    EXPECT_EQ(drawn.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(drawn.pixel(1, 0), qRgb(127, 127, 255));
    EXPECT_EQ(drawn.pixel(2, 0), qRgb(0, 100, 0));
}

TEST(OtherFormatsTest, SmoothShrinkingShowsTheMeanOfFineStripesAndOfTransparentPixels) {
    PictureTestFolder folder;
    const std::string path = folder.path("stripes.png");
    // Columns alternately black and white; then the same picture all transparent black. The
    // filter reaches across several cell pixels, so the two are shrunk apart.
    QImage stripes(40, 10, QImage::Format_ARGB32);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 40; ++x) {
            stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
    }
    QImage transparent(40, 10, QImage::Format_ARGB32);
    transparent.fill(qRgba(0, 0, 0, 0));
    PhotoOptions options = AllFormats();
    options.smoothShrink = true;
    WriteWithQt(path, stripes, "png");
    const QImage smooth = LoadPictureSampled(path, 4, 1, options);
    ASSERT_EQ(smooth.size(), QSize(4, 1));
    // Over so few pixels the filter's lobes let a little of the stripes through.
    for (int x = 0; x < 4; ++x) {
        EXPECT_NEAR(qGreen(smooth.pixel(x, 0)), 128, 16) << x;
    }
    const QImage sampled = LoadPictureSampled(path, 4, 1, AllFormats());
    EXPECT_TRUE(qGreen(sampled.pixel(0, 0)) == 0 || qGreen(sampled.pixel(0, 0)) == 255);
    WriteWithQt(path, transparent, "png");
    const QImage overWhite = LoadPictureSampled(path, 4, 1, options);
    ASSERT_EQ(overWhite.size(), QSize(4, 1));
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(overWhite.pixel(x, 0), qRgb(255, 255, 255)) << x;
    }
}

// Qt's transformations of a TIFF's orientation tag, each written by Qt's TIFF writer.
class TiffOrientationTest
    : public ::testing::TestWithParam<QImageIOHandler::Transformations::enum_type> {};

TEST_P(TiffOrientationTest, AutoOrientTurnsTheTiffAsQtDoesAndWithoutItTheStoredPictureIsDrawn) {
    PictureTestFolder folder;
    const std::string path = folder.path("turned.tiff");
    const QImage stored = MakePattern(6, 4);
    {
        QImageWriter writer(QString::fromStdString(path), "tiff");
        writer.setTransformation(GetParam());
        ASSERT_TRUE(writer.write(stored));
    }
    QImageReader reader(QString::fromStdString(path));
    reader.setAutoTransform(true);
    const QImage upright = reader.read().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(upright.isNull());

    PhotoOptions options = AllFormats();
    options.autoOrient = true;
    EXPECT_EQ(ReadPictureSize(path, options), upright.size());
    EXPECT_EQ(FirstDifference(upright,
                              LoadPictureSampled(path, upright.width(), upright.height(), options)),
              "");
    EXPECT_EQ(ReadPictureSize(path, AllFormats()), QSize(6, 4));
    EXPECT_EQ(FirstDifference(stored, LoadPictureSampled(path, 6, 4, AllFormats())), "");
}

INSTANTIATE_TEST_SUITE_P(Transformations, TiffOrientationTest,
                         ::testing::Values(QImageIOHandler::TransformationNone,
                                           QImageIOHandler::TransformationMirror,
                                           QImageIOHandler::TransformationFlip,
                                           QImageIOHandler::TransformationRotate180,
                                           QImageIOHandler::TransformationRotate90,
                                           QImageIOHandler::TransformationMirrorAndRotate90,
                                           QImageIOHandler::TransformationFlipAndRotate90,
                                           QImageIOHandler::TransformationRotate270));

// A picture tagged with Display P3 drawn with the option comes out as Qt converts it to sRGB.
void ExpectConvertedFromDisplayP3(const std::string& path, int tolerance) {
    PhotoOptions options = AllFormats();
    const QImage asStored = LoadPictureSampled(path, 20, 12, options);
    options.convertToSrgb = true;
    const QImage converted = LoadPictureSampled(path, 20, 12, options);
    QImage expected = asStored;
    expected.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    expected.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    EXPECT_GT(LargestDifference(asStored, expected), 20) << "the profile changes the colours";
    EXPECT_LE(LargestDifference(expected, converted), tolerance);
}

TEST(OtherFormatsTest, PngWithADisplayP3ProfileIsConvertedToSrgb) {
    PictureTestFolder folder;
    const std::string path = folder.path("p3.png");
    QImage picture = Blocks(20, 12);
    picture.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    WriteWithQt(path, picture, "png");
    ExpectConvertedFromDisplayP3(path, 3);
}

TEST(OtherFormatsTest, HeicWithADisplayP3ProfileIsConvertedToSrgb) {
    // Blocks(20, 12) tagged with Qt's Display P3 profile, made by heif-enc from a PNG.
    ExpectConvertedFromDisplayP3(TestDataPath("blocks-display-p3-by-heif-enc.heic"), 3);
}

TEST(OtherFormatsTest, AvifWithADisplayP3ProfileIsConvertedToSrgb) {
    PictureTestFolder folder;
    const std::string path = folder.path("p3.avif");
    WriteTestHeif(path, Blocks(20, 12), HeifCodec::Av1,
                  QColorSpace(QColorSpace::DisplayP3).iccProfile());
    ExpectConvertedFromDisplayP3(path, 3);
}

// A HEIC's thumbnail item draws the cell when the photos are shrunk smoothly and the thumbnail is
// at least the cell's size; the primary picture otherwise. The thumbnail here is of other colours
// than the primary picture, so that the cell shows which one was decoded.
TEST(OtherFormatsTest, HeifThumbnailDrawsTheCellWhenLargeEnough) {
    PictureTestFolder folder;
    const std::string path = folder.path("phone.avif");
    const QImage primary = SolidPicture(64, 48, qRgb(200, 40, 40));
    const QImage thumbnail = SolidPicture(32, 24, qRgb(40, 40, 200));
    WriteTestHeif(path, primary, HeifCodec::Av1, {}, thumbnail);
    PhotoOptions smooth = AllFormats();
    smooth.smoothShrink = true;
    struct ThumbnailCase {
        const char* name;
        bool smoothShrink;
        QSize cell;
        QRgb expected;
    };
    const std::vector<ThumbnailCase> cases = {
        {"smooth, thumbnail larger than the cell", true, {16, 12}, qRgb(40, 40, 200)},
        {"smooth, thumbnail the cell's size", true, {32, 24}, qRgb(40, 40, 200)},
        {"smooth, thumbnail too narrow", true, {33, 20}, qRgb(200, 40, 40)},
        {"smooth, thumbnail too low", true, {30, 25}, qRgb(200, 40, 40)},
        {"sampled: always the primary", false, {16, 12}, qRgb(200, 40, 40)},
    };
    EXPECT_EQ(ReadPictureSize(path, smooth), QSize(64, 48));
    for (const ThumbnailCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhotoOptions options = AllFormats();
        options.smoothShrink = c.smoothShrink;
        const QImage cell = LoadPictureSampled(path, c.cell.width(), c.cell.height(), options);
        ASSERT_EQ(cell.size(), c.cell);
        EXPECT_TRUE(IsNearColour(cell.pixel(c.cell.width() / 2, c.cell.height() / 2), c.expected))
            << std::hex << cell.pixel(c.cell.width() / 2, c.cell.height() / 2);
    }
}

} // namespace
} // namespace morvel

namespace morvel {
namespace {

// A greyscale PNG written by libpng: pixel (x, y) is (3x + 7y) mod 256 when patterned, else 0.
void WritePngWithLibpng(const std::string& path, int width, int height, bool interlaced,
                        bool patterned) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                               &std::fclose);
    ASSERT_NE(file, nullptr) << path;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const std::unique_ptr<void, std::function<void(void*)>> handles(
        png, [&png, &info](void*) { png_destroy_write_struct(&png, &info); });
    ASSERT_NE(info, nullptr);
    png_init_io(png, file.get());
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_GRAY,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    const int passes = png_set_interlace_handling(png);
    std::vector<png_byte> row(size_t(width), 0);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; patterned && x < width; ++x) {
                row[size_t(x)] = png_byte((3 * x + 7 * y) % 256);
            }
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, nullptr);
}

struct InterlaceCase {
    const char* name;
    int width;
    int height;
    bool interlaced;
    bool patterned; // else all black, quick to write at any size
    bool refused;
};

TEST(OtherFormatsTest, InterlacedPngAboveItsPixelLimitIsRefusedAtIntakeNamingWhy) {
    static_assert(kLargestInterlacedPngPixels == 8192LL * 8192);
    const InterlaceCase cases[] = {
        {"interlaced", 40, 30, true, true, false},
        {"plain", 40, 30, false, true, false},
        {"interlaced at the limit", 8192, 8192, true, false, false},
        {"interlaced past the limit", 8193, 8192, true, false, true},
        {"plain past the limit", 9000, 9000, false, false, false},
    };
    PictureTestFolder folder;
    for (const InterlaceCase& row : cases) {
        SCOPED_TRACE(row.name);
        const std::string path = folder.path(std::string(row.name) + ".png");
        WritePngWithLibpng(path, row.width, row.height, row.interlaced, row.patterned);
        const HeaderRead read = ReadPhotoHeader(path, AllFormats());
        if (row.refused) {
            EXPECT_FALSE(read.header.has_value());
            const std::string why = "interlaced PNG of " + std::to_string(row.width) + " x " +
                                    std::to_string(row.height) + " pixels";
            EXPECT_NE(read.refusal.reason.find(why), std::string::npos) << read.refusal.reason;
            const std::string error =
                ErrorOf([&] { LoadPictureSampled(path, 8, 8, AllFormats()); });
            EXPECT_TRUE(NamesFile(error, path)) << error;
            EXPECT_NE(error.find(why), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(read.header.has_value()) << read.refusal.reason;
        EXPECT_EQ(read.header->size, QSize(row.width, row.height));
        if (row.patterned) {
            const QImage drawn = LoadPictureSampled(path, row.width, row.height, AllFormats());
            ASSERT_EQ(drawn.size(), QSize(row.width, row.height));
            for (const QPoint at : {QPoint(0, 0), QPoint(39, 0), QPoint(17, 29), QPoint(39, 29)}) {
                const int grey = (3 * at.x() + 7 * at.y()) % 256;
                EXPECT_EQ(drawn.pixel(at), qRgb(grey, grey, grey)) << at.x() << "," << at.y();
            }
        }
    }
}

} // namespace
} // namespace morvel
