// The metadata reader over photos written with exiv2's writer in a temporary folder, and the
// caption texts made from what it reads.
#include "photolist/MetadataReader.h"
#include "photolist/MetadataText.h"
#include "picture/DecodeMemory.h"
#include "support/MetadataWriter.h"
#include "support/TestPhotos.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <optional>

namespace morvel {
namespace {

// Gives each test a temporary folder and a way to put a photo with chosen metadata into it.
class MetadataReading : public ::testing::Test {
protected:
    // If the folder could not be made, the fatal failure keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // A small JPEG with exactly these fields.
    std::string photoWith(const test::TestMetadata& metadata, const std::string& name = "p.jpg") {
        // Without a name the photo is always "p.jpg", so a second call in one test replaces the
        // first photo.
        const std::string path = (m_dir.path() + "/").toStdString() + name;
        test::WriteTestJpeg(path, test::MakePattern(32, 24, 7));
        // Must come after the JPEG is written, because the fields are added to a file that is
        // already there.
        test::WriteTestMetadata(path, metadata);
        return path;
    }

    QTemporaryDir m_dir;
};

// What a caption shows of a photo with the given fields.
struct CaptionCase {
    // Becomes the end of the test's name, so it must be unique and hold only ASCII letters, digits
    // and underscores.
    const char* name;
    test::TestMetadata fields;
    // Empty means that the photo gives no date, and the test then expects the file's own time.
    const char* date;
    const char* camera;
    const char* lens;
    const char* exposure;
    const char* title;
    const char* rating;
};

// Takes the parameter through WithParamInterface, because TestWithParam would bring in a second
// Test base beside the one in MetadataReading.
class CaptionFields : public MetadataReading, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(CaptionFields, ReadsAndWritesEachLine) {
    const CaptionCase& c = GetParam();
    const PhotoMetadata metadata = ReadPhotoMetadata(photoWith(c.fields));
    // Fatal on failure, since the lines below read through the optional.
    ASSERT_TRUE(metadata.captured.has_value()); // from the photo or else from the file
    // A date from the photo is compared exactly. The file's time depends on when the test runs, so
    // there only its origin and the closing mark " (plik)" can be checked.
    if (*c.date != '\0') {
        EXPECT_FALSE(metadata.captured->fromFileTime);
        EXPECT_EQ(CaptureTimeText(*metadata.captured).toStdString(), c.date);
    } else {
        EXPECT_TRUE(metadata.captured->fromFileTime);
        EXPECT_TRUE(CaptureTimeText(*metadata.captured).endsWith(QStringLiteral(" (plik)")));
    }
    EXPECT_EQ(metadata.camera, c.camera);
    EXPECT_EQ(metadata.lens, c.lens);
    EXPECT_EQ(ExposureText(metadata).toStdString(), c.exposure);
    EXPECT_EQ(metadata.title, c.title);
    // A photo without a rating gives an empty text, not five empty stars.
    EXPECT_EQ(RatingText(metadata.rating).toStdString(), c.rating);
}

using Fields = std::vector<std::pair<std::string, std::string>>;
// The key is used in several tests, which all need the photo to carry its own date.
constexpr const char* kDate = "Exif.Photo.DateTimeOriginal";

// Fills the first of the three groups only; the other two, for IPTC and XMP fields, stay empty.
test::TestMetadata Exif(Fields fields) {
    return {std::move(fields), {}, {}};
}

// Times are cut to the minute, not rounded: 14:03:59 shows as 14:03. An offset does not move the
// shown time, so 03:04 at +02:00 stays 03:04. The maker is left out when its first word is already
// in the model, as with "NIKON CORPORATION" and "NIKON D850", and put in front otherwise.
// Fractions use a decimal comma, 56/10 as "f/5,6", and whole values have none. The title rows take
// away one source at a time, which fixes the order: XMP title, XMP description, IPTC caption, EXIF
// description.
INSTANTIATE_TEST_SUITE_P(
    Photos, CaptionFields,
    ::testing::Values(
        CaptionCase{"NoMetadata", {}, "", "", "", "", "", ""},
        CaptionCase{"DateWithoutOffset", Exif({{kDate, "2026:05:16 14:03:59"}}), "16.05.2026 14:03",
                    "", "", "", "", ""},
        CaptionCase{"DateWithOffsetAndSubSeconds",
                    Exif({{kDate, "2026:01:02 03:04:05"},
                          {"0x9011 Photo", "+02:00"},
                          {"Exif.Photo.SubSecTimeOriginal", "345"}}),
                    "02.01.2026 03:04", "", "", "", "", ""},
        CaptionCase{"BlankDateIsNoDate", Exif({{kDate, "    :  :     :  :  "}}), "", "", "", "", "",
                    ""},
        CaptionCase{"MakeRepeatedInModel",
                    Exif({{"Exif.Image.Make", "Canon"}, {"Exif.Image.Model", "Canon EOS R6"}}), "",
                    "Canon EOS R6", "", "", "", ""},
        CaptionCase{
            "MakersFirstWordInModel",
            Exif({{"Exif.Image.Make", "NIKON CORPORATION"}, {"Exif.Image.Model", "NIKON D850"}}),
            "", "NIKON D850", "", "", "", ""},
        CaptionCase{"MakeNotInModel",
                    Exif({{"Exif.Image.Make", "FUJIFILM"}, {"Exif.Image.Model", "X-T5"}}), "",
                    "FUJIFILM X-T5", "", "", "", ""},
        CaptionCase{"ModelOnly", Exif({{"Exif.Image.Model", "Pixel 8"}}), "", "Pixel 8", "", "", "",
                    ""},
        CaptionCase{"Lens", Exif({{"Exif.Photo.LensModel", "RF24-105mm F4 L IS USM"}}), "", "",
                    "RF24-105mm F4 L IS USM", "", "", ""},
        CaptionCase{"WholeExposure",
                    Exif({{"Exif.Photo.ExposureTime", "1/250"},
                          {"Exif.Photo.FNumber", "8/1"},
                          {"Exif.Photo.ISOSpeedRatings", "100"},
                          {"Exif.Photo.FocalLength", "50/1"}}),
                    "", "", "", "1/250 s, f/8, ISO 100, 50 mm", "", ""},
        CaptionCase{"FractionalApertureAndFocalLength",
                    Exif({{"Exif.Photo.FNumber", "56/10"}, {"Exif.Photo.FocalLength", "45/10"}}),
                    "", "", "", "f/5,6, 4,5 mm", "", ""},
        CaptionCase{"XmpTitleFirst",
                    {{{"Exif.Image.ImageDescription", "Opis EXIF"}},
                     {{"Iptc.Application2.Caption", "Opis IPTC"}},
                     {{"Xmp.dc.title", "lang=x-default Tytuł"},
                      {"Xmp.dc.description", "lang=x-default Opis XMP"}}},
                    "",
                    "",
                    "",
                    "",
                    "Tytuł",
                    ""},
        CaptionCase{"XmpDescriptionSecond",
                    {{{"Exif.Image.ImageDescription", "Opis EXIF"}},
                     {{"Iptc.Application2.Caption", "Opis IPTC"}},
                     {{"Xmp.dc.description", "lang=x-default Opis XMP"}}},
                    "",
                    "",
                    "",
                    "",
                    "Opis XMP",
                    ""},
        CaptionCase{"IptcCaptionThird",
                    {{{"Exif.Image.ImageDescription", "Opis EXIF"}},
                     {{"Iptc.Application2.Caption", "Opis IPTC"}},
                     {}},
                    "",
                    "",
                    "",
                    "",
                    "Opis IPTC",
                    ""},
        CaptionCase{"ExifDescriptionLast", Exif({{"Exif.Image.ImageDescription", "Opis EXIF"}}), "",
                    "", "", "", "Opis EXIF", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Exposure times from the shortest to the longest a camera writes.
struct ShutterCase {
    // The time in seconds as a fraction, the way EXIF stores it.
    const char* exif;
    const char* text;
};

class Shutter : public MetadataReading, public ::testing::WithParamInterface<ShutterCase> {};

TEST_P(Shutter, IsWrittenAsPhotographersSayIt) {
    const PhotoMetadata metadata =
        ReadPhotoMetadata(photoWith(Exif({{"Exif.Photo.ExposureTime", GetParam().exif}})));
    // The same text is expected from both functions: with no aperture, ISO or focal length set,
    // the exposure line is the shutter time alone, without a stray comma.
    EXPECT_EQ(ShutterText(metadata.exposureTime).toStdString(), GetParam().text);
    EXPECT_EQ(ExposureText(metadata).toStdString(), GetParam().text);
}

// Times below a second are written as one over a whole number: 10/2500 becomes 1/250, and 3/10
// becomes 1/3 because 10/3 is rounded to 3. From one second up the value itself is written, 15/10
// as "1,5 s". Zero is no exposure time and gives an empty text.
INSTANTIATE_TEST_SUITE_P(OneEighthousandthToThirtySeconds, Shutter,
                         ::testing::Values(ShutterCase{"1/8000", "1/8000 s"},
                                           ShutterCase{"1/4000", "1/4000 s"},
                                           ShutterCase{"10/2500", "1/250 s"},
                                           ShutterCase{"1/60", "1/60 s"},
                                           ShutterCase{"1/8", "1/8 s"},
                                           ShutterCase{"3/10", "1/3 s"}, ShutterCase{"1/1", "1 s"},
                                           ShutterCase{"15/10", "1,5 s"}, ShutterCase{"2/1", "2 s"},
                                           ShutterCase{"30/1", "30 s"}, ShutterCase{"0/1", ""}));

// The parameter is the number of stars stored in the photo.
class Rating : public MetadataReading, public ::testing::WithParamInterface<int> {};

TEST_P(Rating, IsShownAsFilledAndEmptyStars) {
    const int stars = GetParam();
    const PhotoMetadata metadata =
        ReadPhotoMetadata(photoWith({{}, {}, {{"Xmp.xmp.Rating", std::to_string(stars)}}}));
    EXPECT_EQ(metadata.rating, stars);
    const QString text = RatingText(metadata.rating);
    // The text is always five characters, so filled and empty stars together have to make up the
    // whole of it.
    ASSERT_EQ(text.size(), 5);
    // U+2605 is the filled star and U+2606 the empty one. A rating of 3 gives three of the first
    // and two of the second.
    EXPECT_EQ(text.count(QChar(0x2605)), stars);
    EXPECT_EQ(text.count(QChar(0x2606)), 5 - stars);
}

// The end of Range is not included, so this runs 0 to 5. Zero is a rating of its own and shows
// five empty stars.
INSTANTIATE_TEST_SUITE_P(ZeroToFive, Rating, ::testing::Range(0, 6));

TEST_F(MetadataReading, OffsetAndSubSecondsAreKeptInTheRecord) {
    const PhotoMetadata metadata =
        ReadPhotoMetadata(photoWith(Exif({{kDate, "2026:05:16 14:03:12"},
                                          {"0x9011 Photo", "-05:30"},
                                          {"Exif.Photo.SubSecTimeOriginal", "7"}})));
    ASSERT_TRUE(metadata.captured.has_value());
    // The sign covers the minutes too: -(5 * 60 + 30) is -330, not -270.
    EXPECT_EQ(metadata.captured->utcOffsetMinutes, -330);
    // The digits are a decimal fraction of a second, so "7" means 0.7 s or 700 ms, not 7 ms.
    EXPECT_EQ(metadata.captured->millisecond, 700);
    EXPECT_EQ(metadata.captured->second, 12);
    // 14:03:12.700 at -05:30 is 19:33:12.700 UTC.
    const std::optional<int64_t> key = CaptureOrderKey(metadata);
    // The key counts milliseconds from the epoch in UTC, so photos taken under different offsets
    // can be put in their true order.
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(*key, QTimeZone::utc()),
              QDateTime(QDate(2026, 5, 16), QTime(19, 33, 12, 700), QTimeZone::utc()));
}

TEST_F(MetadataReading, FileTimeGivesNoOrder) {
    const PhotoMetadata metadata = ReadPhotoMetadata(photoWith({}));
    ASSERT_TRUE(metadata.captured.has_value());
    EXPECT_TRUE(metadata.captured->fromFileTime);
    // The record does hold a time, but it tells when the file was written and not when the photo
    // was taken, so no key may come from it.
    EXPECT_FALSE(CaptureOrderKey(metadata).has_value());
}

// Whatever the bytes, the reader ends with a record: damaged and foreign files say nothing.
TEST_F(MetadataReading, DamagedFilesGiveAnEmptyRecord) {
    const std::string good =
        photoWith(Exif({{kDate, "2026:05:16 14:03:12"}, {"Exif.Image.Make", "Canon"}}));
    const std::string bytes = test::ReadBytes(good);
    // Tries the file cut off at every seventh byte, beginning with no bytes at all, so the cuts
    // fall inside headers and fields as well as between them.
    for (std::size_t cut = 0; cut < bytes.size(); cut += 7) {
        std::string damaged = bytes.substr(0, cut);
        const PhotoMetadata metadata =
            ParseMetadata(reinterpret_cast<const std::uint8_t*>(damaged.data()), damaged.size());
        // A cut behind the metadata may still give the date and an earlier one may not; both are
        // fine. What may not happen is a wrong date or an exception, which would fail the test.
        if (metadata.captured) {
            EXPECT_EQ(CaptureTimeText(*metadata.captured), QStringLiteral("16.05.2026 14:03"));
        }
    }
    // The length is given because the literal holds a NUL and would otherwise lose it. These four
    // bytes are a proper little-endian TIFF start, so the text behind them is taken for offsets
    // and entries.
    const std::string text = std::string("II*\0", 4) + "garbage that claims to be a TIFF";
    // Compared with a default record: ParseMetadata is given bytes and no path, so it has no file
    // time to fall back on.
    EXPECT_EQ(ParseMetadata(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
              PhotoMetadata{});
}

// A JPEG's picture data is not read; another file only up to the limit.
TEST_F(MetadataReading, ReadsAtMostTheLimit) {
    const std::string jpeg = photoWith(Exif({{kDate, "2026:05:16 14:03:12"}}));
    const std::string bytes = test::ReadBytes(jpeg);
    // The file without its picture data, which is why it must be shorter than the file itself.
    const std::vector<std::uint8_t> segments = ReadMetadataBytes(jpeg);
    EXPECT_LT(segments.size(), bytes.size());
    EXPECT_EQ(segments.back(), 0xD9); // closed with an end marker
    // The shortened bytes have to parse as a photo in their own right and still give the date.
    const PhotoMetadata fromSegments = ParseMetadata(segments.data(), segments.size());
    ASSERT_TRUE(fromSegments.captured.has_value());
    EXPECT_EQ(fromSegments.captured->year, 2026);

    const std::string large = (m_dir.path() + "/large.tif").toStdString();
    // Plain "x" bytes are no JPEG, so the reader takes the file from its start. At 4096 bytes over
    // the limit, the result must stop exactly at the limit.
    test::WriteBytes(large, std::string(kMetadataByteLimit + 4096, 'x'));
    EXPECT_EQ(ReadMetadataBytes(large).size(), kMetadataByteLimit);
    // A path that cannot be read as a file gives no bytes and no exception.
    EXPECT_TRUE(ReadMetadataBytes(m_dir.path().toStdString()).empty()); // a folder
}

// Reading holds its share of the decode memory; below what it needs, a photo has no metadata.
TEST_F(MetadataReading, KeepsToTheDecodeMemoryLimit) {
    const std::string path = photoWith(Exif({{kDate, "2026:05:16 14:03:12"}}));
    const std::vector<std::uint8_t> bytes = ReadMetadataBytes(path);
    // The limit holds for the whole program, so it is kept here to be put back at the end.
    const int64_t before = DecodeMemoryLimit();
    // Cleared so that the peak read below belongs to the next parse and not to earlier work.
    ResetDecodeMemoryPeak();
    EXPECT_TRUE(ParseMetadata(bytes.data(), bytes.size()).captured.has_value());
    // Parsing needs more than the size of its input. This is what makes the limit set next,
    // exactly that size, too small.
    EXPECT_GT(DecodeMemoryPeak(), int64_t(bytes.size()));
    SetDecodeMemoryLimit(int64_t(bytes.size()));
    // The same bytes gave a date a moment ago, so the limit alone makes the difference, and it
    // shows as a missing date and not as an exception.
    EXPECT_FALSE(ParseMetadata(bytes.data(), bytes.size()).captured.has_value());
    // Without this, tests that run later in the same program would decode under the tiny limit.
    SetDecodeMemoryLimit(before);
}

// The maker's first word decides: "Canon" is in the model and is dropped, while "OLYMPUS" is not
// in "E-M5", so the whole maker's name goes in front. With no model the maker stands alone,
// without a trailing space.
TEST(CameraName, SaysTheMakerOnce) {
    EXPECT_EQ(CameraName("Canon", "Canon EOS R6"), "Canon EOS R6");
    EXPECT_EQ(CameraName("SONY", "ILCE-7M4"), "SONY ILCE-7M4");
    EXPECT_EQ(CameraName("OLYMPUS IMAGING CORP.", "E-M5"), "OLYMPUS IMAGING CORP. E-M5");
    EXPECT_EQ(CameraName("Apple", ""), "Apple");
    EXPECT_EQ(CameraName("", ""), "");
}

} // namespace
} // namespace morvel
