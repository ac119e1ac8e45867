// Sorting the list by when the photos were taken.
#include "photolist/ListOperations.h"
#include "photolist/MetadataText.h"
#include "support/MetadataWriter.h"
#include "support/PhotoRecords.h"
#include "support/TestPhotos.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>

namespace morvel {
namespace {

// One photo of a case: its letter, and its capture time ("" for none) as the camera wrote it.
struct Dated {
    char letter;
    const char* time;               // "hh:mm:ss.mmm", on 16.05.2026
    std::optional<int> offset = {}; // minutes east of UTC
    // Marks the time as the file's own instead of the camera's. A photo with such a time is
    // expected among the undated ones.
    bool fromFile = false;
};

struct OrderCase {
    const char* name;
    std::vector<Dated> photos;
    const char* sorted;
};

Photo Record(const Dated& dated) {
    Photo photo = test::PhotoRecord(std::string(1, dated.letter) + ".jpg", 1, 1);
    PhotoMetadata metadata;
    // An empty time leaves captured unset, but the metadata itself is still stored in the record.
    // It therefore counts as read, which matters because paths such as "a.jpg" name no files made
    // by this test.
    if (*dated.time != '\0') {
        CaptureTime time;
        time.year = 2026;
        time.month = 5;
        time.day = 16;
        // The part after the dot is read as a whole number, so ".500" gives 500 milliseconds while
        // ".5" would give 5. Cases that depend on fractions have to write three digits.
        std::sscanf(dated.time, "%d:%d:%d.%d", &time.hour, &time.minute, &time.second,
                    &time.millisecond);
        time.utcOffsetMinutes = dated.offset;
        time.fromFileTime = dated.fromFile;
        metadata.captured = time;
    }
    photo.metadata = metadata;
    return photo;
}

class CaptureOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(CaptureOrder, SortsStablyWithUndatedPhotosLast) {
    ListState list;
    for (const Dated& dated : GetParam().photos) {
        list.photos.push_back(Record(dated));
    }
    // All photos start selected, so the empty selection expected below has to come from the sort.
    // The focus is a position in the list and is expected to stay 1 whichever photo lands there.
    list.selected.assign(list.photos.size(), true);
    list.focus = 1;
    const std::vector<Photo> before = list.photos;
    SortByCaptureTime(list);
    std::string letters;
    for (const Photo& photo : list.photos) {
        letters += photo.path.front();
        // The records come along whole.
        const auto original = std::ranges::find(before, photo.path, &Photo::path);
        // Letters differ within a case, so a path finds one record. This has to stop the test on a
        // miss, because the iterator is dereferenced next.
        ASSERT_NE(original, before.end());
        EXPECT_EQ(*original, photo);
    }
    EXPECT_EQ(letters, GetParam().sorted);
    EXPECT_EQ(list.selected, std::vector<bool>(list.photos.size(), false));
    EXPECT_EQ(list.focus, 1);
}

// In OffsetsPlaceTimesExactly, 14:00 at 120 minutes east is 12:00 UTC, ahead of 12:30 and 13:00,
// hence "acb" although a has the latest clock time. In FileTimesCountAsUndated, a has the earlier
// time and still goes last because the time is the file's.
INSTANTIATE_TEST_SUITE_P(
    Lists, CaptureOrder,
    ::testing::Values(
        OrderCase{"Empty", {}, ""},
        OrderCase{
            "AllDated", {{'a', "14:05:00.0"}, {'b', "14:03:00.0"}, {'c', "14:04:00.0"}}, "bca"},
        OrderCase{"UndatedKeepTheirOrderAfterTheDated",
                  {{'a', ""}, {'b', "10:00:00.0"}, {'c', ""}, {'d', "09:00:00.0"}},
                  "dbac"},
        OrderCase{"SameMomentKeepsListOrder",
                  {{'a', "10:00:00.0"}, {'b', "10:00:00.0"}, {'c', "09:00:00.0"}},
                  "cab"},
        OrderCase{"OffsetsPlaceTimesExactly",
                  {{'a', "14:00:00.0", 120}, {'b', "13:00:00.0", 0}, {'c', "12:30:00.0", 0}},
                  "acb"},
        OrderCase{
            "FileTimesCountAsUndated", {{'a', "01:00:00.0", 60, true}, {'b', "10:00:00.0"}}, "ba"},
        OrderCase{"SubSecondsOrderBurstShots",
                  {{'a', "10:00:00.500"}, {'b', "10:00:00.200"}, {'c', "10:00:00.900"}},
                  "bac"}),
    [](const auto& info) { return std::string(info.param.name); });

// The photos' own metadata is read for records without any, and kept in them.
TEST(CaptureOrderOfFiles, ReadsMetadataOnceAndKeepsIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Writes a real JPEG and returns a record that has no metadata yet, so the sort has to open
    // the file to learn its date. A null date leaves the EXIF capture field out.
    const auto photo = [&](const std::string& name, const char* date) {
        const std::string path = (dir.path() + "/").toStdString() + name;
        test::WriteTestJpeg(path, test::MakePattern(16, 16, 3));
        test::TestMetadata fields;
        if (date) {
            fields.exif = {{"Exif.Photo.DateTimeOriginal", date}};
        }
        test::WriteTestMetadata(path, fields);
        return test::PhotoRecord(path, 16, 16);
    };
    std::vector<Photo> photos{photo("late.jpg", "2026:05:16 18:00:00"), photo("plain.jpg", nullptr),
                              photo("early.jpg", "2026:05:16 08:00:00")};
    // The list is given out of order, with the undated photo in the middle, so both dated photos
    // have to move for the expected order.
    SortByCaptureTime(photos);
    ASSERT_EQ(photos.size(), 3U);
    EXPECT_TRUE(photos[0].path.ends_with("early.jpg"));
    EXPECT_TRUE(photos[1].path.ends_with("late.jpg"));
    EXPECT_TRUE(photos[2].path.ends_with("plain.jpg"));
    for (const Photo& sorted : photos) {
        ASSERT_TRUE(sorted.metadata.has_value());
        ASSERT_TRUE(sorted.metadata->captured.has_value());
    }
    // plain.jpg also ends up with a capture time, taken from the file, and the flag is what keeps
    // it behind the dated photos.
    EXPECT_TRUE(photos[2].metadata->captured->fromFileTime);
    EXPECT_EQ(CaptureTimeText(*photos[0].metadata->captured), QStringLiteral("16.05.2026 08:00"));
}

} // namespace
} // namespace morvel
