// Photos turned upright by their EXIF orientation: the turn itself, the reading of the APP1
// segment, and photos taken in and drawn with the option on.
#include "picture/Orientation.h"
#include "picture/ExifOrientation.h"
#include "picture/JpegBytes.h"
#include "picture/JpegCodec.h"
#include "picture/PictureFile.h"
#include "picture/PictureTestFolder.h"
#include "picture/SmoothResampler.h"
#include "picture/TaggedJpeg.h"
#include "support/TestPhotos.h"

#include <QTransform>
#include <gtest/gtest.h>

namespace morvel {
namespace {

using namespace morvel::test;

// An upright picture no turn or mirror maps onto itself: twelve flat blocks of 8 x 8 pixels in
// twelve colours, 4 across and 3 down (flat blocks come through JPEG almost exactly).
QImage UprightPicture() {
    static const QRgb kColours[12] = {0xff0000, 0x00ff00, 0x0000ff, 0xffff00, 0xff00ff, 0x00ffff,
                                      0x800000, 0x008000, 0x000080, 0xffffff, 0x000000, 0x808080};
    QImage picture(32, 24, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixel(x, y, 0xff000000u | kColours[(y / 8) * 4 + x / 8]);
        }
    }
    return picture;
}

QImage Rotated(const QImage& picture, int degreesClockwise) {
    return picture.transformed(QTransform().rotate(degreesClockwise));
}

// How a camera stores an upright picture for each orientation, made with Qt's own turns: what
// a viewer does to show the stored picture (ExifTool's wording) undone.
QImage StoredAs(const QImage& upright, int orientation) {
    switch (orientation) {
    case 2: // shown mirrored left to right
        return upright.mirrored(true, false);
    case 3: // shown turned 180
        return Rotated(upright, 180);
    case 4: // shown mirrored top to bottom
        return upright.mirrored(false, true);
    case 5: // shown mirrored left to right and turned 270 clockwise
        return Rotated(upright, 90).mirrored(true, false);
    case 6: // shown turned 90 clockwise
        return Rotated(upright, 270);
    case 7: // shown mirrored left to right and turned 90 clockwise
        return Rotated(upright, 270).mirrored(true, false);
    case 8: // shown turned 270 clockwise
        return Rotated(upright, 90);
    default:
        return upright;
    }
}

constexpr int kJpegTolerance = 12;

class OrientationTest : public ::testing::TestWithParam<int> {};

TEST_P(OrientationTest, TurningTheStoredPictureGivesTheUprightOne) {
    const int orientation = GetParam();
    const QImage upright = UprightPicture();
    const QImage stored = StoredAs(upright, orientation);
    EXPECT_EQ(UprightSize(stored.size(), orientation), upright.size());
    EXPECT_EQ(StoredSize(upright.size(), orientation), stored.size());
    EXPECT_EQ(FirstDifference(upright, TurnUpright(stored, orientation)), "");
}

TEST_P(OrientationTest, PhotoInEitherByteOrderIsTakenInAndDrawnUpright) {
    const int orientation = GetParam();
    const QImage upright = UprightPicture();
    PictureTestFolder folder;
    const PhotoOptions turn{.autoOrient = true};
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "Motorola byte order" : "Intel byte order");
        const std::string path = folder.path(bigEndian ? "mm.jpg" : "ii.jpg");
        WriteTaggedJpeg(path, StoredAs(upright, orientation),
                        {.orientation = orientation, .bigEndianExif = bigEndian});
        EXPECT_EQ(ReadPictureSize(path, turn), std::optional<QSize>(upright.size()));
        EXPECT_LE(LargestDifference(upright, LoadPictureSampled(path, 32, 24, turn)),
                  kJpegTolerance);
        // The photo shown alone (the window's preview of a focused photo) is upright too.
        EXPECT_LE(LargestDifference(upright, LoadPhoto(path, turn)), kJpegTolerance);
        // Drawn smaller, the cell samples the upright picture: the centre of each block.
        const QImage small = LoadPictureSampled(path, 4, 3, turn);
        const QImage expected = upright.scaled(4, 3, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        EXPECT_LE(LargestDifference(expected, small), kJpegTolerance);
        // Shrunk smoothly, the cell is the upright picture resampled.
        const PhotoOptions turnSmoothly{.autoOrient = true, .smoothShrink = true};
        EXPECT_LE(LargestDifference(SmoothResample(upright, QSize(4, 3)),
                                    LoadPictureSampled(path, 4, 3, turnSmoothly)),
                  kJpegTolerance);
    }
}

TEST_P(OrientationTest, WithTheOptionOffThePhotoIsDrawnAsStored) {
    const int orientation = GetParam();
    const QImage stored = StoredAs(UprightPicture(), orientation);
    PictureTestFolder folder;
    const std::string path = folder.path("photo.jpg");
    WriteTaggedJpeg(path, stored, {.orientation = orientation});
    EXPECT_EQ(ReadPictureSize(path), std::optional<QSize>(stored.size()));
    const QImage drawn = LoadPictureSampled(path, stored.width(), stored.height());
    EXPECT_EQ(FirstDifference(DecodeJpeg(path), drawn), "");
    EXPECT_LE(LargestDifference(stored, drawn), kJpegTolerance);
}

INSTANTIATE_TEST_SUITE_P(EveryExifValue, OrientationTest, ::testing::Range(1, 9),
                         [](const auto& info) {
                             return "orientation" + std::to_string(info.param);
                         });

TEST(OrientationValues, ValuesOutsideOneToEightLeaveThePictureAsStored) {
    const QImage stored = UprightPicture();
    for (const int orientation : {0, 9, -1, 255}) {
        EXPECT_EQ(UprightSize(stored.size(), orientation), stored.size()) << orientation;
        EXPECT_EQ(FirstDifference(stored, TurnUpright(stored, orientation)), "") << orientation;
    }
}

// EXIF payloads a reader meets: the orientation, or 1 for anything it cannot trust.
struct ExifCase {
    const char* meaning;
    std::string payload;
    int orientation;
};

std::string Cut(std::string payload, size_t length) {
    payload.resize(std::min(payload.size(), length));
    return payload;
}

std::string WithByte(std::string payload, size_t offset, char value) {
    payload[offset] = value;
    return payload;
}

// Offsets in ExifPayload: 6 signature bytes, 8 header bytes, 2 bytes of entry count, then 12
// bytes an entry; the orientation is the third entry.
constexpr size_t kTiffStart = 6;
constexpr size_t kOrientationEntry = kTiffStart + 8 + 2 + 2 * 12;

TEST(ExifOrientationPayload, ReadsTheTagOrFallsBackToUpright) {
    const std::vector<ExifCase> cases = {
        {"Intel byte order", ExifPayload(6, false), 6},
        {"Motorola byte order", ExifPayload(8, true), 8},
        {"value out of range", ExifPayload(9, false), 1},
        {"value zero", ExifPayload(0, true), 1},
        {"not EXIF (XMP)", std::string("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>", 41), 1},
        {"empty", "", 1},
        {"signature only", std::string("Exif\0\0", 6), 1},
        {"cut inside the orientation entry", Cut(ExifPayload(6, false), kOrientationEntry + 9), 1},
        {"cut before the directory", Cut(ExifPayload(6, false), kTiffStart + 9), 1},
        {"unknown byte order", WithByte(ExifPayload(6, false), kTiffStart, 'X'), 1},
        {"directory offset past the end", WithByte(ExifPayload(6, false), kTiffStart + 4, 'z'), 1},
        {"orientation typed as a long", WithByte(ExifPayload(6, false), kOrientationEntry + 2, 4),
         1},
        {"entry count past the entries", WithByte(ExifPayload(3, false), kTiffStart + 8, 60), 3},
    };
    for (const ExifCase& c : cases) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.payload.data());
        EXPECT_EQ(ExifOrientation(bytes, c.payload.size()), c.orientation) << c.meaning;
    }
}

TEST(ExifOrientationInFile, TheFirstExifSegmentCountsAndOtherApp1SegmentsArePassedOver) {
    PictureTestFolder folder;
    const std::string plainPath = folder.path("plain.jpg");
    WriteTaggedJpeg(plainPath, StoredAs(UprightPicture(), 6), {});
    const std::string path = folder.path("segments.jpg");
    WriteBytes(path, WithSegmentsAtStart(ReadBytes(plainPath),
                                         {Segment(0xe1, "http://ns.adobe.com/xap/1.0/"),
                                          Segment(0xe1, ExifPayload(6, true)),
                                          Segment(0xe1, ExifPayload(3, false))}));
    EXPECT_EQ(ReadPictureSize(path, {.autoOrient = true}), std::optional<QSize>(QSize(32, 24)));
    EXPECT_LE(
        LargestDifference(UprightPicture(), LoadPictureSampled(path, 32, 24, {.autoOrient = true})),
        kJpegTolerance);
}

TEST(ExifOrientationInFile, OnlyTheHeaderIsReadForTheUprightSize) {
    // A file cut right after its markers still gives its upright size at intake.
    PictureTestFolder folder;
    const std::string whole = folder.path("whole.jpg");
    WriteTaggedJpeg(whole, StoredAs(UprightPicture(), 6), {.orientation = 6});
    const std::string cut = folder.path("truncated-after-header.jpg");
    WriteBytes(cut, WithoutScanData(ReadBytes(whole)));
    EXPECT_EQ(ReadPictureSize(cut, {.autoOrient = true}), std::optional<QSize>(QSize(32, 24)));
}

} // namespace
} // namespace morvel
