// morvel-sheet's caption lines from metadata and its orders, run on photos written with exiv2's
// writer in a temporary folder.
#include "support/MetadataWriter.h"
#include "support/TestPhotos.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace morvel {
namespace {

class MetadataCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        photo("late.jpg", 1,
              {{"Exif.Photo.DateTimeOriginal", "2026:05:16 18:00:00"},
               {"Exif.Image.Make", "Canon"},
               {"Exif.Image.Model", "Canon EOS R6"},
               {"Exif.Photo.ExposureTime", "1/250"}});
        photo("early.jpg", 2, {{"Exif.Photo.DateTimeOriginal", "2026:05:16 08:00:00"}});
        photo("undated.jpg", 3, {});
    }

    void photo(const std::string& name, unsigned seed,
               std::vector<std::pair<std::string, std::string>> exif) {
        test::WriteTestJpeg(path(name), test::MakePattern(160, 120, seed));
        test::WriteTestMetadata(path(name), {std::move(exif), {}, {}});
    }

    std::string path(const std::string& name) const {
        return (m_dir.path() + "/").toStdString() + name;
    }

    // The sheet's bytes (a PNG) for these arguments with the photos named.
    std::string sheet(QStringList arguments, const std::vector<std::string>& photos) {
        const std::string output = path("sheet-" + std::to_string(m_sheets++) + ".png");
        arguments << "--columns"
                  << "3"
                  << "-o" << QString::fromStdString(output);
        for (const std::string& name : photos) {
            arguments << QString::fromStdString(path(name));
        }
        QProcess process;
        process.start(QStringLiteral(MORVEL_SHEET_PATH), arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return test::ReadBytes(output);
    }

    QTemporaryDir m_dir;
    int m_sheets = 0;
};

const std::vector<std::string> kGiven{"late.jpg", "undated.jpg", "early.jpg"};

// With the new options off, what the photos' metadata says changes nothing: the sheet is that of
// the same pictures without any metadata, and that of the options spelled as they were before.
TEST_F(MetadataCommand, OptionsOffKeepTodaysSheet) {
    const std::string today = sheet({"--set", "DopInfo=1", "--set", "DopWym=1"}, kGiven);
    for (const std::string& name : kGiven) {
        test::WriteTestMetadata(path(name), {});
    }
    EXPECT_EQ(sheet({"--set", "DopInfo=1", "--set", "DopWym=1"}, kGiven), today);
    EXPECT_EQ(sheet({"--caption", "name,dimensions"}, kGiven), today);
    EXPECT_EQ(sheet({"--sort", "none", "--caption", "name,dimensions"}, kGiven), today);
    EXPECT_NE(sheet({"--caption", "dimensions,name"}, kGiven), today);
}

// The lines come in the order given: an empty first line puts the name a line lower.
TEST_F(MetadataCommand, CaptionLinesComeInTheOrderGiven) {
    const std::vector<std::string> undated{"undated.jpg"};
    const std::string ratingFirst = sheet({"--caption", "rating,name"}, undated);
    EXPECT_EQ(sheet({"--caption", "title,name"}, undated), ratingFirst); // both empty
    EXPECT_NE(sheet({"--caption", "name,rating"}, undated), ratingFirst);
    const std::vector<std::string> dated{"late.jpg"};
    EXPECT_NE(sheet({"--caption", "camera,name"}, dated),
              sheet({"--caption", "name,camera"}, dated));
    EXPECT_NE(sheet({"--caption", "date"}, dated), sheet({"--caption", "date"}, {"early.jpg"}));
}

// --sort date puts the dated photos first, earliest first; --sort name sorts as the window does.
TEST_F(MetadataCommand, SortsByDateAndByName) {
    const QStringList caption{"--caption", "name,date"};
    EXPECT_EQ(sheet(QStringList(caption) << "--sort"
                                         << "date",
                    kGiven),
              sheet(caption, {"early.jpg", "late.jpg", "undated.jpg"}));
    EXPECT_EQ(sheet(QStringList(caption) << "--sort"
                                         << "name",
                    kGiven),
              sheet(caption, {"early.jpg", "late.jpg", "undated.jpg"}));
    EXPECT_EQ(sheet(QStringList(caption) << "--sort"
                                         << "date",
                    {"undated.jpg", "late.jpg", "early.jpg"}),
              sheet(caption, {"early.jpg", "late.jpg", "undated.jpg"}));
}

// --sort natural compares the numbers in names as numbers; --sort name keeps character order.
TEST_F(MetadataCommand, SortsNaturally) {
    photo("IMG_10.jpg", 4, {});
    photo("IMG_2.jpg", 5, {});
    const std::vector<std::string> given{"IMG_10.jpg", "IMG_2.jpg"};
    const std::string byCharacter = sheet({}, given);
    const std::string byNumber = sheet({}, {"IMG_2.jpg", "IMG_10.jpg"});
    ASSERT_NE(byCharacter, byNumber);
    EXPECT_EQ(sheet({"--sort", "natural"}, given), byNumber);
    EXPECT_EQ(sheet({"--sort", "natural"}, {"IMG_2.jpg", "IMG_10.jpg"}), byNumber);
    EXPECT_EQ(sheet({"--sort", "name"}, {"IMG_2.jpg", "IMG_10.jpg"}), byCharacter);
}

} // namespace
} // namespace morvel
