// Camera RAW files, written by the tests as small DNGs: taken in only with the option, measured
// as shown (after the turn the options ask for), drawn from the embedded preview when it is large
// enough and from the half-size develop otherwise, and refused cleanly when cut short or too large
// for the decode memory limit.
#include "picture/RawPicture.h"
#include "files/PictureError.h"
#include "photolist/Intake.h"
#include "picture/DecodeMemory.h"
#include "picture/PictureFile.h"
#include "picture/PictureTestFolder.h"
#include "support/TestDng.h"
#include "support/TestPhotos.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace morvel {
namespace {

using namespace morvel::test;

constexpr QRgb kSensorRed = qRgb(220, 40, 30);
constexpr QRgb kSensorBlue = qRgb(30, 50, 220);
constexpr QRgb kPreviewGreen = qRgb(30, 200, 40);
constexpr QRgb kPreviewYellow = qRgb(230, 220, 30);

PhotoOptions RawOptions(bool autoOrient = false) {
    PhotoOptions options;
    options.rawFiles = true;
    options.autoOrient = autoOrient;
    return options;
}

// The left half of one colour, the right half of another.
QImage Halves(int width, int height, QRgb left, QRgb right) {
    QImage picture = SolidPicture(width, height, left);
    for (int y = 0; y < height; ++y) {
        for (int x = width / 2; x < width; ++x) {
            picture.setPixel(x, y, right);
        }
    }
    return picture;
}

// Which of the named colours a pixel is nearest to, by its strongest channel: 'r', 'g', 'b' or
// 'y' (red and green both strong).
char ColourName(QRgb pixel) {
    const int red = qRed(pixel);
    const int green = qGreen(pixel);
    const int blue = qBlue(pixel);
    if (red > blue + 60 && green > blue + 60) {
        return 'y';
    }
    if (red > green + 60 && red > blue + 60) {
        return 'r';
    }
    if (green > red + 60 && green > blue + 60) {
        return 'g';
    }
    if (blue > red + 60 && blue > green + 60) {
        return 'b';
    }
    return '?';
}

// The colour names at the middles of the cell's quarters: top left, top right, bottom left,
// bottom right.
std::string QuarterColours(const QImage& cell) {
    const int w = cell.width();
    const int h = cell.height();
    return {ColourName(cell.pixel(w / 4, h / 4)), ColourName(cell.pixel(3 * w / 4, h / 4)),
            ColourName(cell.pixel(w / 4, 3 * h / 4)), ColourName(cell.pixel(3 * w / 4, 3 * h / 4))};
}

class RawPictureTest : public ::testing::Test {
protected:
    PictureTestFolder m_folder;
};

TEST_F(RawPictureTest, TakenInOnlyWithTheOption) {
    for (const char* name : {"a.dng", "b.CR2", "c.nef", "d.ARW", "e.raf", "f.orf", "g.rw2"}) {
        EXPECT_EQ(PictureTypeOf(name), PictureType::None) << name;
        EXPECT_EQ(PictureTypeOf(name, RawOptions()), PictureType::Raw) << name;
    }
    EXPECT_EQ(PictureTypeOf("h.tif", RawOptions()), PictureType::None);
    EXPECT_EQ(PictureTypeOf("i.jpg", RawOptions()), PictureType::Jpeg);

    const std::string path = m_folder.path("photo.dng");
    WriteTestDng(path, Halves(160, 120, kSensorRed, kSensorBlue));
    std::vector<std::string> pending{path};
    const IntakeResult without = ProcessPendingPaths(pending);
    EXPECT_TRUE(without.photos.empty());
    pending = {path};
    const IntakeResult with = ProcessPendingPaths(pending, RawOptions());
    ASSERT_EQ(with.photos.size(), 1u);
    EXPECT_EQ(with.photos[0].type, PictureType::Raw);
    EXPECT_EQ(QSize(with.photos[0].width, with.photos[0].height), QSize(160, 120));
    EXPECT_EQ(with.photos[0].fileBytes, int64_t(ReadBytes(path).size()));
}

// The size as shown and the cell drawn, for each turn and source: which source draws the cell
// shows in its colours (the preview's differ from the sensor's), the turn in where they lie.
struct RawCase {
    const char* name;
    int orientation;
    bool withPreview;
    bool autoOrient;
    QSize cell;
    QSize expectedSize;
    // The quarters' colours (see QuarterColours): the sensor's red and blue halves, the preview's
    // green and yellow ones.
    std::string expectedColours;
};

const std::vector<RawCase> kRawCases = {
    {"preview large enough", 1, true, false, {80, 60}, {160, 120}, "gygy"},
    {"preview just the cell's size", 1, true, false, {96, 72}, {160, 120}, "gygy"},
    {"preview too small: develop", 1, true, false, {120, 90}, {160, 120}, "rbrb"},
    {"no preview: develop", 1, false, false, {40, 30}, {160, 120}, "rbrb"},
    {"turned, not asked to turn", 6, true, false, {80, 60}, {160, 120}, "gygy"},
    {"turned preview", 6, true, true, {60, 80}, {120, 160}, "ggyy"},
    {"turned develop", 6, false, true, {60, 80}, {120, 160}, "rrbb"},
    {"half turn develop", 3, false, true, {80, 60}, {160, 120}, "brbr"},
    {"half turn preview", 3, true, true, {80, 60}, {160, 120}, "ygyg"},
    {"quarter anticlockwise preview", 8, true, true, {60, 80}, {120, 160}, "yygg"},
    {"quarter anticlockwise develop", 8, false, true, {60, 80}, {120, 160}, "bbrr"},
};

TEST_F(RawPictureTest, SizeTurnAndSourceOfTheCell) {
    for (const RawCase& c : kRawCases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_folder.path(std::string(c.name) + ".dng");
        DngOptions dng;
        dng.orientation = c.orientation;
        if (c.withPreview) {
            dng.preview = Halves(96, 72, kPreviewGreen, kPreviewYellow);
        }
        WriteTestDng(path, Halves(160, 120, kSensorRed, kSensorBlue), dng);
        const PhotoOptions options = RawOptions(c.autoOrient);
        const HeaderRead read = ReadPhotoHeader(path, options);
        ASSERT_TRUE(read.header) << read.refusal.reason;
        EXPECT_EQ(read.header->size, c.expectedSize);
        const QImage cell = LoadPictureSampled(path, c.cell.width(), c.cell.height(), options);
        ASSERT_EQ(cell.size(), c.cell);
        EXPECT_EQ(cell.format(), QImage::Format_RGB32);
        EXPECT_EQ(QuarterColours(cell), c.expectedColours);
    }
}

TEST_F(RawPictureTest, FocusedPreviewIsTheEmbeddedPreviewAtItsSize) {
    const std::string withPreview = m_folder.path("with.dng");
    DngOptions dng;
    dng.preview = Halves(96, 72, kPreviewGreen, kPreviewYellow);
    dng.orientation = 6;
    WriteTestDng(withPreview, Halves(160, 120, kSensorRed, kSensorBlue), dng);
    const QImage turned = LoadPhoto(withPreview, RawOptions(true));
    EXPECT_EQ(turned.size(), QSize(72, 96));
    EXPECT_EQ(QuarterColours(turned), "ggyy");
    EXPECT_EQ(LoadPhoto(withPreview, RawOptions()).size(), QSize(96, 72));

    const std::string withoutPreview = m_folder.path("without.dng");
    WriteTestDng(withoutPreview, Halves(160, 120, kSensorRed, kSensorBlue));
    const QImage developed = LoadPhoto(withoutPreview, RawOptions());
    EXPECT_EQ(developed.size(), QSize(80, 60));
    EXPECT_EQ(QuarterColours(developed), "rbrb");
}

TEST_F(RawPictureTest, SensorDataCutShortIsRefusedNamingTheFile) {
    const std::string path = m_folder.path("cut.dng");
    DngOptions dng;
    dng.sensorDataKept = 0.5;
    WriteTestDng(path, Halves(160, 120, kSensorRed, kSensorBlue), dng);
    try {
        (void)LoadPictureSampled(path, 40, 30, RawOptions());
        FAIL() << "a DNG cut short was drawn";
    } catch (const PictureError& error) {
        EXPECT_NE(std::string(error.what()).find("\"" + path + "\""), std::string::npos)
            << error.what();
        EXPECT_NE(std::string(error.what()).find("cut short"), std::string::npos) << error.what();
    }
}

TEST_F(RawPictureTest, NotARawFileIsRefused) {
    const std::string path = m_folder.path("text.nef");
    WriteBytes(path, std::string(4096, 'x'));
    const HeaderRead read = ReadPhotoHeader(path, RawOptions());
    EXPECT_FALSE(read.header);
    EXPECT_FALSE(read.refusal.reason.empty());
}

TEST_F(RawPictureTest, DevelopOverTheDecodeMemoryLimitIsRefused) {
    const std::string path = m_folder.path("large.dng");
    WriteTestDng(path, Halves(1024, 768, kSensorRed, kSensorBlue));
    const int64_t limit = DecodeMemoryLimit();
    SetDecodeMemoryLimit(2 * 1024 * 1024);
    const HeaderRead read = ReadPhotoHeader(path, RawOptions());
    EXPECT_THROW((void)LoadPictureSampled(path, 40, 30, RawOptions()), PictureError);
    SetDecodeMemoryLimit(limit);
    ASSERT_FALSE(read.header);
    EXPECT_NE(read.refusal.reason.find("MB of memory to decode"), std::string::npos)
        << read.refusal.reason;
    EXPECT_EQ(LoadPictureSampled(path, 40, 30, RawOptions()).size(), QSize(40, 30));
}

} // namespace
} // namespace morvel
