/*
 * Checks that a picture's type comes from its file name and that size reading, full loading and
 * sampled loading follow that type. Tests that need files write them into a temporary folder and
 * read them back through the functions under test. An extension that names no type gives no size
 * and a null image, while a JPEG or BMP name with absent or mismatched content gives no size and
 * makes loading throw PictureError. Sampled loading is held to the pixels of a full load followed
 * by StretchDraw, so a change to one route must be matched in the other.
 */
#include "picture/PictureFile.h"
#include "files/PictureError.h"
#include "picture/PictureTestFolder.h"
#include "picture/Raster.h"
#include "support/TestPhotos.h"

#include <fstream>
#include <gtest/gtest.h>
#include <optional>

namespace morvel {
namespace {

using namespace morvel::test;

struct ExtensionCase {
    std::string path;
    std::string extension;
    PictureType type;
};

class PictureExtensionTest : public ::testing::TestWithParam<ExtensionCase> {};

// The last dot of the last path component decides, so "photos.jpg/readme" has no type and
// "archive.tar.bmp" is a bitmap. Case folding touches ASCII letters only: ".ÓJPG" becomes ".Ójpg"
// and matches nothing. A trailing space is kept, which makes "a.jpg " no JPEG.
TEST_P(PictureExtensionTest, ExtensionAndTypeComeFromTheFileName) {
    EXPECT_EQ(LowerExtension(GetParam().path), GetParam().extension);
    EXPECT_EQ(PictureTypeOf(GetParam().path), GetParam().type);
}

// Cases are named by index because googletest allows only letters, digits and underscores in a
// test name, and these paths hold dots and slashes.
INSTANTIATE_TEST_SUITE_P(
    Paths, PictureExtensionTest,
    ::testing::Values(ExtensionCase{"photos/a.jpg", ".jpg", PictureType::Jpeg},
                      ExtensionCase{"photos/a.JPG", ".jpg", PictureType::Jpeg},
                      ExtensionCase{"a.Jpeg", ".jpeg", PictureType::Jpeg},
                      ExtensionCase{"/x/y/a.BMP", ".bmp", PictureType::Bmp},
                      ExtensionCase{"archive.tar.bmp", ".bmp", PictureType::Bmp},
                      ExtensionCase{"a.jpe", ".jpe", PictureType::None},
                      ExtensionCase{"a.jfif", ".jfif", PictureType::None},
                      ExtensionCase{"a.png", ".png", PictureType::None},
                      ExtensionCase{"a.gif", ".gif", PictureType::None},
                      ExtensionCase{"a.tif", ".tif", PictureType::None},
                      ExtensionCase{"photos.jpg/readme", "", PictureType::None},
                      ExtensionCase{"jpg", "", PictureType::None},
                      ExtensionCase{"a.", ".", PictureType::None},
                      ExtensionCase{"dir/.jpg", ".jpg", PictureType::Jpeg},
                      ExtensionCase{"a.jpg ", ".jpg ", PictureType::None},
                      ExtensionCase{"ŁÓDŹ.ÓJPG", ".Ójpg", PictureType::None},
                      ExtensionCase{"ŻÓŁW.JPG", ".jpg", PictureType::Jpeg}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

class PictureFileTest : public ::testing::Test {
protected:
    PictureTestFolder m_folder;
};

// Unequal sides make a swapped width and height show up.
TEST_F(PictureFileTest, SizeComesFromTheTypeTheExtensionNames) {
    WriteTestJpeg(m_folder.path("a.JPEG"), MakePattern(21, 13));
    WriteTestBmp(m_folder.path("b.Bmp"), MakePattern(8, 5));
    EXPECT_EQ(ReadPictureSize(m_folder.path("a.JPEG")), QSize(21, 13));
    EXPECT_EQ(ReadPictureSize(m_folder.path("b.Bmp")), QSize(8, 5));
}

struct MislabelledCase {
    const char* name;
    const char* fileName;
    bool holdsJpeg; // otherwise a bitmap
};

class PictureMislabelledTest : public ::testing::TestWithParam<MislabelledCase> {
protected:
    void SetUp() override {
        if (GetParam().holdsJpeg) {
            WriteTestJpeg(m_path, MakePattern(10, 10));
        } else {
            WriteTestBmp(m_path, MakePattern(10, 10));
        }
    }
    PictureTestFolder m_folder;
    // Must stay below m_folder: members are initialised in declaration order, and the path is
    // built from the folder.
    const std::string m_path = m_folder.path(GetParam().fileName);
};

TEST_P(PictureMislabelledTest, HasNoSizeAndFailsToLoadNamingTheFile) {
    EXPECT_EQ(ReadPictureSize(m_path), std::nullopt);
    // The unary plus turns both captureless lambdas into the same function pointer type; without
    // it their types differ and the braced list would not compile.
    for (const auto& load : {+[](const std::string& p) { return LoadPicture(p); },
                             +[](const std::string& p) { return LoadPictureSampled(p, 4, 4); }}) {
        try {
            load(m_path);
            // A non-fatal failure, so the second loader is still tried when the first one wrongly
            // succeeds.
            ADD_FAILURE() << "loaded";
        } catch (const PictureError& error) {
            EXPECT_NE(std::string(error.what()).find("\"" + m_path + "\""), std::string::npos)
                << error.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, PictureMislabelledTest,
                         ::testing::Values(MislabelledCase{"bitmapNamedJpg", "x.jpg", false},
                                           MislabelledCase{"bitmapNamedJpeg", "x.jpeg", false},
                                           MislabelledCase{"jpegNamedBmp", "x.bmp", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The content is a valid JPEG each time, so the null results can only come from the name. No
// exception is expected here, unlike for a mislabelled file.
TEST_F(PictureFileTest, OtherExtensionsAreNeverOpenedEvenWhenTheyHoldAPhoto) {
    for (const char* name : {"photo.png", "photo.jpe", "photo"}) {
        const std::string path = m_folder.path(name);
        WriteTestJpeg(path, MakePattern(10, 10));
        EXPECT_EQ(ReadPictureSize(path), std::nullopt) << name;
        EXPECT_TRUE(LoadPicture(path).isNull()) << name;
        EXPECT_TRUE(LoadPictureSampled(path, 3, 3).isNull()) << name;
    }
}

TEST_F(PictureFileTest, MissingFilesHaveNoSizeAndFailToLoad) {
    for (const char* name : {"absent.jpg", "absent.bmp"}) {
        const std::string path = m_folder.path(name);
        EXPECT_EQ(ReadPictureSize(path), std::nullopt);
        EXPECT_THROW(LoadPicture(path), PictureError);
    }
}

TEST_F(PictureFileTest, LoadsBothTypesAtNaturalSize) {
    const QImage picture = MakePattern(12, 9);
    WriteTestBmp(m_folder.path("p.bmp"), picture);
    WriteTestJpeg(m_folder.path("p.jpg"), picture);
    // Bitmaps are lossless and can be compared pixel by pixel; JPEG compression alters colours, so
    // only the size is checked below.
    EXPECT_EQ(FirstDifference(picture, LoadPicture(m_folder.path("p.bmp"))), "");
    EXPECT_EQ(LoadPicture(m_folder.path("p.jpg")).size(), QSize(12, 9));
}

// Bytes this process has read from files so far (Linux's /proc/self/io), if known.
std::optional<long long> BytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    // The file holds "name: number" pairs. If it can't be opened, the first extraction fails and
    // the loop ends at once.
    while (io >> key >> value) {
        if (key == "rchar:") {
            return value;
        }
    }
    return std::nullopt;
}

TEST_F(PictureFileTest, SizeIsReadFromTheStartOfTheFileOnly) {
    // Also guards the unchecked dereferences of BytesReadSoFar() below.
    if (!BytesReadSoFar()) {
        GTEST_SKIP() << "no /proc/self/io here";
    }
    // Noise at full quality: files of several hundred kilobytes.
    const QImage noise = MakePattern(700, 500, 1).scaled(2100, 1500);
    WriteTestJpeg(m_folder.path("big.jpg"), noise, {.quality = 100});
    WriteTestBmp(m_folder.path("big.bmp"), noise);
    for (const char* name : {"big.jpg", "big.bmp"}) {
        const std::string path = m_folder.path(name);
        // Keeps the limit below meaningful: a file under 64 KB could be read whole and still pass.
        ASSERT_GT(ReadBytes(path).size(), 500u * 1024) << name;
        // Taken after ReadBytes, whose pass over the whole file would otherwise be counted.
        const long long before = *BytesReadSoFar();
        EXPECT_EQ(ReadPictureSize(path), QSize(2100, 1500)) << name;
        // 65536 bytes against files of more than 512000 leaves room for buffered reads and for
        // reading the counter itself, but not for a full read.
        EXPECT_LT(*BytesReadSoFar() - before, 64 * 1024) << name;
    }
}

struct SampledCase {
    const char* name;
    int width;
    int height;
};

class PictureSampledTest : public ::testing::TestWithParam<SampledCase> {};

TEST_P(PictureSampledTest, EqualsLoadThenStretchDrawForBothTypes) {
    PictureTestFolder folder;
    // A width of 45 is awkward on purpose for palette rows: at 1 bit a row ends inside its sixth
    // byte, and at 8 bits its 45 bytes are padded to 48 in the file.
    const QImage picture = MakePattern(45, 31, 4);
    WriteTestBmp(folder.path("p.bmp"), picture);
    // Palette bitmaps are sampled from Qt's 8-bit and 1-bit pictures a row at a time.
    WriteTestBmp(folder.path("p8.bmp"), picture, QImage::Format_Indexed8);
    WriteTestBmp(folder.path("p1.bmp"), picture, QImage::Format_Mono);
    WriteTestJpeg(folder.path("p.jpg"), picture);
    const int width = GetParam().width;
    const int height = GetParam().height;
    for (const char* name : {"p.bmp", "p8.bmp", "p1.bmp", "p.jpg"}) {
        // Left unfilled because the rectangle drawn next covers the whole image.
        QImage expected(width, height, QImage::Format_RGB32);
        // Starts from the loaded file rather than from the pattern, since JPEG compression and the
        // reduced palettes have already changed the colours.
        StretchDraw(expected, PixelRect{0, 0, width, height}, LoadPicture(folder.path(name)));
        EXPECT_EQ(FirstDifference(expected, LoadPictureSampled(folder.path(name), width, height)),
                  "")
            << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, PictureSampledTest,
                         ::testing::Values(SampledCase{"shrink", 10, 7},
                                           SampledCase{"enlarge", 90, 80},
                                           SampledCase{"onePixel", 1, 1},
                                           SampledCase{"sameSize", 45, 31}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvel
