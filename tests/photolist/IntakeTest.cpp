/*
 * Checks how ProcessPendingPaths sorts a list of pending paths into photos and left-out files,
 * using real files written to a temporary folder. Tables of cases pair a file name with a content,
 * because intake judges both. The left-out cases are then decoded as well, so that the reason
 * intake reports can be compared with the one decoding gives. Further tests cover stored and shown
 * sizes, the number of file openings, and special files such as FIFOs, which run in a child
 * process so that a blocked read ends as a failed test. The decode memory limit and the count of
 * openings outlive a single call, so tests restore the first and compare the second by difference.
 */
#include "photolist/Intake.h"
#include "files/FileHandle.h"
#include "photolist/FolderScan.h"
#include "picture/DecodeMemory.h"
#include "picture/PictureFile.h"
#include "support/ChildWithin.h"
#include "support/TestPhotos.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace morvel {
namespace {

using test::MakePattern;

// What is put on disk, chosen apart from the name, so that a case can pair a JPEG's bytes with a
// .png name. Nothing leaves the path absent.
enum class Content { Jpeg, Bmp, Png, Text, Empty, JpegCutAfterHeader, Folder, Nothing };

// The width and height are those of the picture MakeFixture generates, and the size expected in
// the record when the case is taken. Contents without a picture carry 0 x 0.
struct IntakeCase {
    std::string name; // relative to the test folder
    Content content;
    int width;
    int height;
    bool taken;
};

// Every case has its own size, so a wrong measurement or a mixed-up order shows.
const std::vector<IntakeCase> kCases = {
    {"upper.JPG", Content::Jpeg, 3, 2, true},
    {"mixed.Jpeg", Content::Jpeg, 5, 4, true},
    {"bitmap.BMP", Content::Bmp, 7, 6, true},
    {"łąka nad rzeką.jpg", Content::Jpeg, 9, 8, true},
    {"lower.jpeg", Content::Jpeg, 11, 10, true},
    {"lower.bmp", Content::Bmp, 13, 12, true},
    {"cut after header.jpg", Content::JpegCutAfterHeader, 41, 31, true},
    {"jpeg data.jpe", Content::Jpeg, 15, 14, false},
    {"jpeg data.jfif", Content::Jpeg, 15, 14, false},
    {"jpeg data.png", Content::Jpeg, 15, 14, false},
    {"jpeg data.tif", Content::Jpeg, 15, 14, false},
    {"jpeg data.gif", Content::Jpeg, 15, 14, false},
    {"jpeg data without extension", Content::Jpeg, 15, 14, false},
    {"jpeg data.jpg.txt", Content::Jpeg, 15, 14, false},
    {"picture.png", Content::Png, 15, 14, false},
    {"x.jpg", Content::Text, 0, 0, false},
    {"bitmap named.jpg", Content::Bmp, 15, 14, false},
    {"jpeg named.bmp", Content::Jpeg, 15, 14, false},
    {"empty.jpg", Content::Empty, 0, 0, false},
    {"missing.jpg", Content::Nothing, 0, 0, false},
    {"folder.jpg", Content::Folder, 0, 0, false},
    {"album.jpg/photo", Content::Jpeg, 15, 14, false},
};

// Writes a whole JPEG, reads it back and keeps everything before the first start-of-scan marker
// (FF DA) plus 20 bytes from the marker on. The frame header with the size stays whole while
// nearly all the pixel data is gone, so a photo taken from it shows that intake needs only the
// header.
std::string JpegCutAfterHeader(const std::string& path, int width, int height) {
    test::WriteTestJpeg(path, MakePattern(width, height));
    const std::string bytes = test::ReadBytes(path);
    const auto scanStart = bytes.find("\xFF\xDA");
    EXPECT_NE(scanStart, std::string::npos);
    return bytes.substr(0, scanStart + 20);
}

// Returns void because the ASSERT macros can only be used in functions that return nothing. A
// failed assertion leaves this helper, not the test that called it.
void MakeFixture(const std::string& path, const IntakeCase& c) {
    // Needed for names with a folder in them: "album.jpg/photo" makes a folder called album.jpg,
    // which tests that the extension of a folder does not count for the file inside.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    switch (c.content) {
    case Content::Jpeg:
        test::WriteTestJpeg(path, MakePattern(c.width, c.height));
        break;
    case Content::Bmp:
        test::WriteTestBmp(path, MakePattern(c.width, c.height));
        break;
    case Content::Png:
        ASSERT_TRUE(MakePattern(c.width, c.height).save(QString::fromStdString(path), "PNG"));
        break;
    case Content::Text:
        test::WriteBytes(path, "to nie jest zdjęcie\r\n");
        break;
    case Content::Empty:
        test::WriteBytes(path, "");
        break;
    case Content::JpegCutAfterHeader:
        // The argument is evaluated first, so the whole JPEG is written to this path and read back
        // before the shortened bytes replace it.
        test::WriteBytes(path, JpegCutAfterHeader(path, c.width, c.height));
        break;
    case Content::Folder:
        std::filesystem::create_directory(path);
        break;
    case Content::Nothing:
        break;
    }
}

// Each test gets a fresh object and so its own folder, which QTemporaryDir removes together with
// its contents at the end. Tests can therefore reuse file names such as cut.bmp.
class IntakeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    std::string pathOf(const std::string& name) const {
        return m_dir.path().toStdString() + "/" + name;
    }
    QTemporaryDir m_dir;
};

// The record of a photo taken in: its path, its size, the file's size and the type its name says.
// The photo carries no orientation: it is stored as it shows.
Photo Taken(const std::string& path, int width, int height) {
    Photo photo;
    photo.path = path;
    photo.width = width;
    photo.height = height;
    photo.storedWidth = width;
    photo.storedHeight = height;
    // file_size throws when the path does not exist, so the fixture must be written before the
    // expected record is built.
    photo.fileBytes = static_cast<int64_t>(std::filesystem::file_size(path));
    photo.type = PictureTypeOf(path);
    return photo;
}

// Compares whole records in order, not just their number. Seven of the 22 cases are taken; with
// the repeated first path, eight photos are expected and 15 paths left out, each list in the order
// of the pending paths.
TEST_F(IntakeTest, TakesPhotosByExtensionAndHeaderInPendingOrder) {
    std::vector<std::string> pending;
    std::vector<std::string> left;
    // All fixtures are made before the expected records, since those read the file sizes from
    // disk.
    for (const IntakeCase& c : kCases) {
        MakeFixture(pathOf(c.name), c);
    }
    std::vector<Photo> expected;
    for (const IntakeCase& c : kCases) {
        const std::string path = pathOf(c.name);
        pending.push_back(path);
        if (c.taken) {
            expected.push_back(Taken(path, c.width, c.height));
        } else {
            left.push_back(path);
        }
    }
    // The same photo twice stands twice, at each of its places.
    pending.push_back(pathOf(kCases.front().name));
    // The size 3 x 2 is that of the first entry in kCases, so the two must change together.
    expected.push_back(Taken(pathOf(kCases.front().name), 3, 2));

    const IntakeResult result = ProcessPendingPaths(pending);

    EXPECT_EQ(result.photos, expected);
    std::vector<std::string> leftPaths;
    for (const LeftOut& leftOut : result.leftOut) {
        leftPaths.push_back(leftOut.path);
    }
    EXPECT_EQ(leftPaths, left);
    EXPECT_TRUE(pending.empty());
}

TEST_F(IntakeTest, NothingPendingTakesNothingIn) {
    std::vector<std::string> pending;
    const IntakeResult result = ProcessPendingPaths(pending);
    EXPECT_TRUE(result.photos.empty());
    EXPECT_TRUE(result.leftOut.empty());
}

// Intake runs with its default options here, under which b.png is refused by its name alone. The
// list mixes unusable content, absent files and a folder, and the five entries must give five
// left-out records.
TEST_F(IntakeTest, OnlyUnusablePathsLeaveTheListAndEmptyThePending) {
    test::WriteBytes(pathOf("a.jpg"), "text");
    std::vector<std::string> pending = {pathOf("a.jpg"), pathOf("b.png"), "", " ", "/"};
    const IntakeResult result = ProcessPendingPaths(pending);
    EXPECT_TRUE(result.photos.empty());
    EXPECT_EQ(result.leftOut.size(), 5u);
    EXPECT_TRUE(pending.empty());
}

// What a left-out file is and the options intake runs with.
struct LeftOutCase {
    // Serves twice: as the path below the test folder, and, with its punctuation replaced, as the
    // name of the test.
    const char* name;
    // Receives the full path and creates whatever the case needs there; it does nothing for the
    // cases about absent files.
    std::function<void(const std::string& path)> make;
    LeftOutReason reason;
    // Depends on the options as well as the name: a .png is None with the default options but Png
    // once allFormats is set.
    PictureType type;
    // The system's error number for CannotOpen cases, and 0 for the other reasons.
    int errnoValue;
    PhotoOptions options;
    int64_t decodeMemoryBytes; // the decode memory limit intake runs under
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of a
// dump of its bytes.
void PrintTo(const LeftOutCase& c, std::ostream* out) {
    *out << c.name;
}

// Adds smooth shrinking and orientation to the wider set of formats, so that the memory cases also
// compare the two reasons with these options on.
PhotoOptions AllFormatsSmooth() {
    PhotoOptions options;
    options.allFormats = true;
    options.smoothShrink = true;
    options.autoOrient = true;
    return options;
}

PhotoOptions AllFormats() {
    PhotoOptions options;
    options.allFormats = true;
    return options;
}

// Gives the same non-picture bytes to any extension, so the expected outcome depends on the name:
// notes.txt is refused for its type, text.jpg for its content.
void WriteText(const std::string& path) {
    test::WriteBytes(path, "to nie jest zdjęcie\r\n");
}

// The reasons show the order of the checks. The name comes first: gone.txt does not exist, yet it
// is NotAPhotoType with error number 0. Then comes opening, which gives CannotOpen with an error
// number, and last reading, which gives Unreadable with a detail text.
const std::vector<LeftOutCase> kLeftOutCases = {
    {"notes.txt",
     WriteText,
     LeftOutReason::NotAPhotoType,
     PictureType::None,
     0,
     {},
     kDefaultDecodeMemoryBytes},
    {"picture.png",
     [](const std::string& path) {
         ASSERT_TRUE(MakePattern(8, 8).save(QString::fromStdString(path)));
     },
     LeftOutReason::NotAPhotoType,
     PictureType::None,
     0,
     {},
     kDefaultDecodeMemoryBytes},
    {"gone.txt",
     [](const std::string&) {},
     LeftOutReason::NotAPhotoType,
     PictureType::None,
     0,
     {},
     kDefaultDecodeMemoryBytes},
    {"missing.jpg",
     [](const std::string&) {},
     LeftOutReason::CannotOpen,
     PictureType::Jpeg,
     ENOENT,
     {},
     kDefaultDecodeMemoryBytes},
    {"missing.png", [](const std::string&) {}, LeftOutReason::CannotOpen, PictureType::Png, ENOENT,
     AllFormats(), kDefaultDecodeMemoryBytes},
    {"file.jpg/photo.bmp",
     [](const std::string& path) {
         // Makes file.jpg a regular file, not a folder. Opening file.jpg/photo.bmp then fails with
         // ENOTDIR rather than ENOENT.
         test::WriteBytes(std::filesystem::path(path).parent_path().string(), "x");
     },
     LeftOutReason::CannotOpen,
     PictureType::Bmp,
     ENOTDIR,
     {},
     kDefaultDecodeMemoryBytes},
    {"text.jpg",
     WriteText,
     LeftOutReason::Unreadable,
     PictureType::Jpeg,
     0,
     {},
     kDefaultDecodeMemoryBytes},
    {"text.bmp",
     WriteText,
     LeftOutReason::Unreadable,
     PictureType::Bmp,
     0,
     {},
     kDefaultDecodeMemoryBytes},
    {"text.heic", WriteText, LeftOutReason::Unreadable, PictureType::Heif, 0, AllFormats(),
     kDefaultDecodeMemoryBytes},
    {"text.png", WriteText, LeftOutReason::Unreadable, PictureType::Png, 0, AllFormats(),
     kDefaultDecodeMemoryBytes},
    {"empty.jpg",
     [](const std::string& path) { test::WriteBytes(path, ""); },
     LeftOutReason::Unreadable,
     PictureType::Jpeg,
     0,
     {},
     kDefaultDecodeMemoryBytes},
    {"bitmap named.jpg",
     [](const std::string& path) { test::WriteTestBmp(path, MakePattern(9, 9)); },
     LeftOutReason::Unreadable,
     PictureType::Jpeg,
     0,
     {},
     kDefaultDecodeMemoryBytes},
    {"cut.bmp",
     [](const std::string& path) {
         test::WriteTestBmp(path, MakePattern(40, 40));
         // Keeps the first 200 bytes, so the file ends before its last pixel row. Unlike the JPEG
         // cut after its header, which is taken, a bitmap cut short is left out.
         test::WriteBytes(path, test::ReadBytes(path).substr(0, 200));
     },
     LeftOutReason::Unreadable,
     PictureType::Bmp,
     0,
     {},
     kDefaultDecodeMemoryBytes},
    {"folder.jpg",
     [](const std::string& path) { std::filesystem::create_directory(path); },
     LeftOutReason::Unreadable,
     PictureType::Jpeg,
     0,
     {},
     kDefaultDecodeMemoryBytes},
    {"fifo.bmp",
     [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
     LeftOutReason::Unreadable,
     PictureType::Bmp,
     0,
     {},
     kDefaultDecodeMemoryBytes},
    // Over the decode memory limit: refused with the memory a decode needs, whichever the options.
    // The bitmaps and the PNG decode to exactly 1 MB, so a reason without the memory of the
    // decoded cell would say 1 MB where decoding says 2 MB.
    {"large.jpg",
     [](const std::string& path) {
         // A progressive JPEG spreads its coefficients over several scans, so a decoder has to
         // hold them for the whole picture. Even one byte per pixel would come to 360,000 bytes,
         // above this case's limit of 262,144.
         test::WriteTestJpeg(path, MakePattern(600, 600), {.progressive = true});
     },
     LeftOutReason::Unreadable,
     PictureType::Jpeg,
     0,
     {},
     256 * 1024},
    {"large.bmp",
     [](const std::string& path) { test::WriteTestBmp(path, MakePattern(512, 512)); },
     LeftOutReason::Unreadable,
     PictureType::Bmp,
     0,
     {},
     512 * 1024},
    {"large smooth.bmp",
     [](const std::string& path) { test::WriteTestBmp(path, MakePattern(512, 512)); },
     LeftOutReason::Unreadable, PictureType::Bmp, 0, AllFormatsSmooth(), 512 * 1024},
    {"large.png",
     [](const std::string& path) {
         // At 4 bytes a pixel, 512 x 512 pixels take 1,048,576 bytes, twice this case's limit of
         // 524,288.
         ASSERT_TRUE(MakePattern(512, 512).save(QString::fromStdString(path)));
     },
     LeftOutReason::Unreadable, PictureType::Png, 0, AllFormatsSmooth(), 512 * 1024},
    {"large plain.png",
     [](const std::string& path) {
         // The same picture and limit as in large.png, but without smooth shrinking and
         // orientation, so both paths through the options are compared.
         ASSERT_TRUE(MakePattern(512, 512).save(QString::fromStdString(path)));
     },
     LeftOutReason::Unreadable, PictureType::Png, 0, AllFormats(), 512 * 1024},
};

// The reason decoding gives for the file: what the command once found by decoding a file intake
// had refused.
std::string DecodingReason(const std::string& path, const PhotoOptions& options) {
    // Asks for a 1 x 1 picture, since only the failure matters. It works for any case, but the
    // result is compared only where the expected reason is Unreadable.
    try {
        (void)LoadPictureSampled(path, 1, 1, options);
    } catch (const std::exception& error) {
        const std::string message = error.what();
        // The exception's text names the file before the reason. For a message ending in
        // "/tmp/a.bmp". Is a directory, with the path in quotes, only Is a directory is returned.
        // If the quoted path is not found, the whole message is kept.
        const std::string quoted = "\"" + path + "\". ";
        const size_t at = message.find(quoted);
        return at == std::string::npos ? message : message.substr(at + quoted.size());
    }
    // Reached when decoding did not throw. The sentence stands in for a reason, so a file that
    // intake refuses but decoding accepts shows up as a readable mismatch.
    return "decoded without a failure";
}

// IntakeTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LeftOutReasonTest : public IntakeTest, public ::testing::WithParamInterface<LeftOutCase> {};

// Runs intake and decoding on the same file with the same options and the same memory limit, then
// requires the same words from both. A change to the wording or to the memory estimate in just one
// of them fails here.
TEST_P(LeftOutReasonTest, SaysWhyAsDecodingWould) {
    const LeftOutCase& c = GetParam();
    const std::string path = pathOf(c.name);
    c.make(path);
    const int64_t savedLimit = DecodeMemoryLimit();
    SetDecodeMemoryLimit(c.decodeMemoryBytes);
    std::vector<std::string> pending{path};
    const IntakeResult result = ProcessPendingPaths(pending, c.options);
    const std::string decodingReason = DecodingReason(path, c.options);
    // The limit applies beyond this test, so it is put back before the first assertion: ASSERT_EQ
    // below can return early, and later tests would then run under this case's small limit.
    SetDecodeMemoryLimit(savedLimit);

    EXPECT_TRUE(result.photos.empty());
    // Must be fatal, because front() on an empty vector is undefined.
    ASSERT_EQ(result.leftOut.size(), 1u);
    const LeftOut& leftOut = result.leftOut.front();
    EXPECT_EQ(leftOut.path, path);
    EXPECT_EQ(leftOut.reason, c.reason);
    EXPECT_EQ(leftOut.type, c.type);
    EXPECT_EQ(leftOut.errnoValue, c.errnoValue);
    if (c.reason == LeftOutReason::Unreadable) {
        EXPECT_FALSE(leftOut.detail.empty());
        EXPECT_EQ(leftOut.detail, decodingReason);
    } else {
        EXPECT_EQ(leftOut.detail, "");
    }
}

// GoogleTest accepts only letters, digits and underscores in test names, so "large smooth.bmp"
// becomes large_smooth_bmp. Names in the table must still differ after this replacement.
INSTANTIATE_TEST_SUITE_P(Cases, LeftOutReasonTest, ::testing::ValuesIn(kLeftOutCases),
                         [](const auto& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name)) {
                                 // Without the cast, a byte above 127 could reach isalnum as a
                                 // negative value, which is undefined.
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

// The readers' own reasons, as the command prints them after the decoder's name for the type.
TEST_F(IntakeTest, LeftOutDetailsAreTheReadersReasons) {
    ASSERT_EQ(mkfifo(pathOf("pipe.jpg").c_str(), 0600), 0);
    test::WriteTestBmp(pathOf("cut.bmp"), MakePattern(40, 40));
    // Shortens the bitmap just written, so its header is still readable and the reason concerns
    // the absent rows.
    test::WriteBytes(pathOf("cut.bmp"), test::ReadBytes(pathOf("cut.bmp")).substr(0, 200));
    std::filesystem::create_directory(pathOf("folder.jpg"));
    std::vector<std::string> pending{pathOf("pipe.jpg"), pathOf("cut.bmp"), pathOf("folder.jpg")};
    const IntakeResult result = ProcessPendingPaths(pending);
    // The records are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(result.leftOut.size(), 3u);
    EXPECT_EQ(result.leftOut[0].detail, "Not a regular file");
    EXPECT_EQ(result.leftOut[1].detail, "The file ends before its last pixel row.");
    EXPECT_EQ(result.leftOut[2].detail, "Is a directory");
}

// Intake reads a file once: a file it leaves out is not opened a second time to find why.
// A photo stored 48 x 30 with EXIF orientation 6: intake keeps the stored size and the orientation
// whatever the options say, so that the size shown can follow them later.
TEST_F(IntakeTest, KeepsTheStoredSizeAndTheOrientationWhateverTheOptions) {
    const std::string path = pathOf("turned.jpg");
    test::JpegOptions tagged;
    tagged.exifAndIcc = true; // orientation 6
    test::WriteTestJpeg(path, MakePattern(48, 30), tagged);
    // Goes through both options, since width and height follow autoOrient: 48 x 30 as stored, 30 x
    // 48 when upright. The stored size and the orientation must come out the same both times.
    for (const bool upright : {false, true}) {
        SCOPED_TRACE(upright ? "upright" : "as stored");
        PhotoOptions options;
        options.autoOrient = upright;
        std::vector<std::string> pending{path};
        std::vector<Photo> photos = ProcessPendingPaths(pending, options).photos;
        ASSERT_EQ(photos.size(), 1u);
        const Photo& photo = photos[0];
        EXPECT_EQ(QSize(photo.width, photo.height), upright ? QSize(30, 48) : QSize(48, 30));
        EXPECT_EQ(QSize(photo.storedWidth, photo.storedHeight), QSize(48, 30));
        EXPECT_EQ(photo.orientation, 6);
        // Asks for both ways of showing, so the answer has to follow the argument and not the
        // option intake ran with.
        for (const bool now : {!upright, upright}) {
            EXPECT_EQ(ShownSize(photo, now), now ? QSize(30, 48) : QSize(48, 30));
        }
        // Switches the records in place to the other way of showing and returns whether anything
        // changed. Taken in as stored, the photo goes from 48 x 30 to 30 x 48; the same call again
        // finds nothing to do and returns false.
        EXPECT_TRUE(SetShownSizes(photos, !upright));
        EXPECT_EQ(QSize(photos[0].width, photos[0].height),
                  upright ? QSize(48, 30) : QSize(30, 48));
        EXPECT_FALSE(SetShownSizes(photos, !upright)) << "nothing left to change";
    }
}

// A record made without intake knows no stored size and keeps the size it has.
TEST(ShownSizeTest, ARecordWithoutAStoredSizeKeepsItsSize) {
    Photo photo;
    photo.width = 40;
    photo.height = 20;
    // Orientation 6 would turn 40 x 20 into 20 x 40 if it were applied, so the unchanged size
    // below shows that it is not.
    photo.orientation = 6;
    EXPECT_EQ(ShownSize(photo, true), QSize(40, 20));
    EXPECT_EQ(ShownSize(photo, false), QSize(40, 20));
}

// Six paths, four openings: the two good photos, text.jpg and empty.bmp. notes.txt is refused by
// its name, and missing.jpg has nothing to open. A second opening to find a reason would raise the
// count.
TEST_F(IntakeTest, OpensEachPhotoFileOnce) {
    test::WriteTestJpeg(pathOf("good.jpg"), MakePattern(8, 8));
    WriteText(pathOf("text.jpg"));
    test::WriteTestBmp(pathOf("good.bmp"), MakePattern(8, 8));
    test::WriteBytes(pathOf("empty.bmp"), "");
    WriteText(pathOf("notes.txt"));
    std::vector<std::string> pending{pathOf("good.jpg"),  pathOf("text.jpg"),
                                     pathOf("good.bmp"),  pathOf("empty.bmp"),
                                     pathOf("notes.txt"), pathOf("missing.jpg")};
    // The counter keeps running across calls, so only the difference says what this intake did.
    const uint64_t before = PictureFileOpens();
    const IntakeResult result = ProcessPendingPaths(pending);
    EXPECT_EQ(PictureFileOpens() - before, 4u)
        << "one opening per file of a photo type; a name that is not there is never opened";
    EXPECT_EQ(result.photos.size(), 2u);
    EXPECT_EQ(result.leftOut.size(), 4u);
}

// A photo as one line of text, so that a child process can hand it over.
std::string PhotoText(const std::string& path, int width, int height) {
    // For example, a 5 x 4 photo gives its path, a space, 5x4 and a line end. Expected and actual
    // text both come from here, so they cannot differ in format.
    return path + " " + std::to_string(width) + "x" + std::to_string(height) + '\n';
}

// Files named like photos that are no regular files: opening the FIFO for reading would wait for
// a writer for ever, /dev/zero never ends.
bool MakeFifo(const std::string& path) {
    return mkfifo(path.c_str(), 0600) == 0;
}

// Creates a socket file by binding a local socket to the path. Returns false when any step fails,
// which the fixture turns into a failed test.
bool MakeSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a fixed array that must also hold the terminating zero, so a path of exactly its
    // size is already too long. A deep temporary folder can reach this limit.
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound =
        fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) {
        // Closing the descriptor does not remove the name that bind created, so the socket file
        // stays for the test.
        close(fd);
    }
    return bound;
}

// Gives a device a photo's name without creating a device node, which would need special rights.
// Intake sees the extension of the link, while opening it leads to the target.
bool LinkTo(const char* target, const std::string& path) {
    return symlink(target, path.c_str()) == 0;
}

// The maker returns false on failure, so that SetUp can report which file could not be made.
struct SpecialFile {
    std::string name;
    std::function<bool(const std::string&)> make;
};

// The names carry photo extensions, one in capitals, so that they pass the check by name and are
// refused for what they are.
const std::vector<SpecialFile> kSpecialFiles = {
    {"fifo.jpg", MakeFifo},
    {"FIFO.BMP", MakeFifo},
    {"socket.jpg", MakeSocket},
    {"zero.jpg", [](const std::string& path) { return LinkTo("/dev/zero", path); }},
    {"null.bmp", [](const std::string& path) { return LinkTo("/dev/null", path); }},
};

class SpecialFileIntakeTest : public IntakeTest {
protected:
    // The special files and one real photo between them, in a folder of their own.
    void SetUp() override {
        // The base class checks the temporary folder that the paths below are built on.
        IntakeTest::SetUp();
        std::filesystem::create_directory(pathOf("special"));
        for (const SpecialFile& file : kSpecialFiles) {
            ASSERT_TRUE(file.make(pathOf("special/" + file.name))) << file.name;
            m_specialPaths.push_back(pathOf("special/" + file.name));
        }
        m_photoPath = pathOf("special/real.jpg");
        test::WriteTestJpeg(m_photoPath, MakePattern(5, 4));
    }

    // Runs the intake in a child process bounded in time; the photo list it made, or a failure.
    static std::string intakeWithin(std::vector<std::string> pending) {
        const auto result = test::ResultWithin(std::chrono::seconds(10), [&pending] {
            std::string text;
            // Only text crosses back from the child process, so the photos are flattened to lines
            // in their order.
            for (const Photo& photo : ProcessPendingPaths(pending).photos) {
                text += PhotoText(photo.path, photo.width, photo.height);
            }
            return text;
        });
        // With no result in time, the message takes the place of the photo list. It equals no
        // expected list, so the caller's comparison fails and shows why.
        return result.value_or("the intake did not finish within 10 s");
    }

    std::vector<std::string> m_specialPaths;
    std::string m_photoPath;
};

TEST_F(SpecialFileIntakeTest, SpecialFilesGivenDirectlyAreSkippedWithoutWaiting) {
    std::vector<std::string> pending = m_specialPaths;
    // Puts the photo third, with two FIFOs before it and the socket and device links after it, so
    // intake must get past special files on both sides.
    pending.insert(pending.begin() + 2, m_photoPath);
    EXPECT_EQ(intakeWithin(pending), PhotoText(m_photoPath, 5, 4));
}

TEST_F(SpecialFileIntakeTest, SpecialFilesMetInAFolderWalkAreSkippedWithoutWaiting) {
    std::vector<std::string> pending;
    ScanFolder(pathOf("special"), pending);
    // Five special files and one photo make six paths. The walk has to list the special files too;
    // otherwise the check below would pass without intake having skipped anything.
    ASSERT_EQ(pending.size(), kSpecialFiles.size() + 1) << "the walk missed a file";
    EXPECT_EQ(intakeWithin(pending), PhotoText(m_photoPath, 5, 4));
}

} // namespace
} // namespace morvel
