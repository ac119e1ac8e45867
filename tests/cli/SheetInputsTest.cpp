// The command's intake in process: what it names as left out, and how often it opens each file.
#include "cli/SheetInputs.h"
#include "files/FileHandle.h"
#include "support/ChildWithin.h"
#include "support/PeakMemory.h"
#include "support/TestDng.h"
#include "support/TestPhotos.h"

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace morvel::cli {
namespace {

// Every test gets a fixture object of its own, and so a fresh folder that QTemporaryDir deletes
// with its contents when the fixture goes. SetUp stops a test whose folder could not be made,
// since every path below is built on it.
class SheetInputsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    std::string path(const std::string& name) const {
        return (m_dir.path() + "/").toStdString() + name;
    }
    QTemporaryDir m_dir;
};

// One input that must be left out. make puts the file at the path it is given, or puts nothing
// there where the case is a missing file, and reason must match to the letter.
struct LeftOutLine {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* reason; // as the command prints it before ", skipped"
};

// Every input is read once: a file intake left out is named with the reason intake found, not
// opened again to find it.
TEST_F(SheetInputsTest, NamesEachLeftOutInputFromOneReadOfIt) {
    const auto text = [](const std::string& p) { test::WriteBytes(p, "not a photo"); };
    const std::vector<LeftOutLine> lines = {
        {"text.jpg", text, "not a readable JPEG photo: Not a JPEG file: starts with 0x6e 0x6f"},
        {"empty.bmp", [](const std::string& p) { test::WriteBytes(p, ""); },
         "not a readable BMP photo: Unable to read image data"},
        {"bitmap.jpg", [](const std::string& p) { test::WriteTestBmp(p, test::MakePattern(9, 9)); },
         "not a readable JPEG photo: Not a JPEG file: starts with 0x42 0x4d"},
        {"cut.bmp",
         [](const std::string& p) {
             test::WriteTestBmp(p, test::MakePattern(40, 40));
             test::WriteBytes(p, test::ReadBytes(p).substr(0, 200));
         },
         "not a readable BMP photo: The file ends before its last pixel row"},
        {"notes.txt", text, "not a JPEG or BMP photo"},
        {"missing.jpg", [](const std::string&) {}, "cannot be read: No such file or directory"},
        {"pipe.jpg", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         "not a regular file (a FIFO, a device or a socket)"},
        {"folder.jpg",
         [](const std::string& p) { ASSERT_TRUE(QDir().mkpath(QString::fromStdString(p))); },
         "a folder in a list (name folders on the command line)"},
    };
    test::WriteTestJpeg(path("good.jpg"), test::MakePattern(40, 30));
    std::string list = path("good.jpg") + "\n";
    int photoTyped = 1;
    for (const LeftOutLine& line : lines) {
        line.make(path(line.name));
        list += path(line.name) + "\n";
        // A name that is not there is found missing without an opening.
        const std::string name = line.name;
        photoTyped += name.ends_with(".txt") || name == "missing.jpg" ? 0 : 1;
    }
    SheetOptions options;
    options.inputs = {"-"};
    std::istringstream standardInput(list);

    const uint64_t before = PictureFileOpens();
    const SheetInputs inputs = CollectInputs(options, standardInput);
    EXPECT_EQ(PictureFileOpens() - before, uint64_t(photoTyped)) << "each photo file opened once";

    ASSERT_EQ(inputs.photos.size(), 1u);
    EXPECT_EQ(inputs.photos[0].path, path("good.jpg"));
    EXPECT_EQ(inputs.photos[0].width, 40);
    EXPECT_EQ(inputs.photos[0].height, 30);
    ASSERT_EQ(inputs.leftOut.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(inputs.leftOut[i].path, path(lines[i].name));
        EXPECT_EQ(inputs.leftOut[i].reason, lines[i].reason) << lines[i].name;
    }
}

// A list file of many short names, and what the intake of it must say.
struct CraftedListCase {
    std::string name;
    std::string line; // repeated until the list holds about listBytes
    std::size_t listBytes;
    bool standardInput;
    std::string firstReason;
};

constexpr const char* kNoFile = "cannot be read: No such file or directory";

// The name z is of no photo type but does not exist either, and the missing file is the reason
// expected. list.txt does exist, being the list file itself, so there the type is the reason.
const std::vector<CraftedListCase> kCraftedLists = {
    {"short names", "z\n", 2 << 20, false, kNoFile},
    {"the same on standard input", "z\r\n", 2 << 20, true, kNoFile},
    {"lines ended by a lone CR", "y\r", 2 << 20, false, kNoFile},
    {"blank lines", "\n", 2 << 20, false, ""},
    {"missing photos", "m.jpg\n", 1 << 20, false, kNoFile},
    {"a name of no photo type", "list.txt\n", 1 << 20, false, "not a JPEG or BMP photo"},
};

// A list of millions of names is taken in a few thousand at a time and every left-out name is
// reported as it is found: memory grows with the list's text, not with its count of names (the
// names and reasons once held took over 100 bytes each).
TEST_F(SheetInputsTest, ListOfMillionsOfNamesIsTakenInWithinASmallMultipleOfItsSize) {
    for (const CraftedListCase& c : kCraftedLists) {
        // Rounded down to whole lines: 2 MiB of "z\n" gives 1,048,576 names, and of "z\r\n"
        // 699,050.
        const std::size_t count = c.listBytes / c.line.size();
        std::string list;
        list.reserve(count * c.line.size());
        for (std::size_t i = 0; i < count; ++i) {
            list += c.line;
        }
        test::WriteBytes(path("list.txt"), list);
        // The lambda reports by returning one line of text, which is compared outside it. If no
        // result comes back within 300 seconds, the comparison sees "not finished".
        const auto result = test::ResultWithin(std::chrono::seconds(300), [&] {
            const std::string folder = m_dir.path().toStdString();
            if (::chdir(folder.c_str()) != 0) { // the names are relative
                return std::string("no way into the folder");
            }
            SheetOptions options;
            options.inputs = {c.standardInput ? "-" : "@" + path("list.txt")};
            std::istringstream standardInput(c.standardInput ? list : std::string());
            // Made once the list and the stream are filled, so that their own memory comes before
            // the intake being measured.
            const test::PeakMemory peak;
            std::size_t reported = 0;
            std::string firstReason;
            const SheetInputs inputs = CollectInputs(
                options, standardInput, {}, [&](const LeftOutInput& input, bool missing) {
                    // Names with no file behind them arrive here with missing false and are
                    // counted. Calls with missing true add nothing to the count.
                    reported += missing ? 0 : 1;
                    firstReason = reported == 1 ? input.reason : firstReason;
                });
            // For a 2 MiB list this allows 6 + 48 = 54 MiB. Holding 100 bytes for each of its
            // 1,048,576 names would take 100 MiB and break the bound.
            const std::size_t bound = 3 * list.size() + (48 << 20);
            // Where the peak cannot be measured or was not reset, the memory bound passes
            // unchecked and only the counts are tested.
            const bool within =
                !test::PeakMemory::measures() || !peak.wasReset() || peak.growth() <= bound;
            // The growth is named only when it breaks the bound, as its figure differs from run to
            // run and a good result must equal a fixed text. With a callback given, leftOut must
            // stay empty while leftOutCount still counts.
            return (within ? "" : "grew " + std::to_string(peak.growth()) + " bytes, ") +
                   std::to_string(reported) + " reported, " + std::to_string(inputs.leftOutCount) +
                   " counted, " + std::to_string(inputs.leftOut.size()) +
                   " held, first: " + firstReason;
        });
        // Blank lines name nothing, so that list must report no input at all.
        const std::size_t names = c.line == "\n" ? 0 : count;
        EXPECT_EQ(result.value_or("not finished"), std::to_string(names) + " reported, " +
                                                       std::to_string(names) + " counted, " +
                                                       "0 held, first: " + c.firstReason)
            << c.name;
    }
}

// The reason for a file of no photo type names the types the options take in; a RAW file is
// read only with them.
TEST_F(SheetInputsTest, LeftOutReasonsNameTheTypesTheOptionsTakeIn) {
    struct ReasonCase {
        bool allFormats;
        bool rawFiles;
        const char* notesReason;
        const char* dngReason;
    };
    const std::vector<ReasonCase> cases = {
        {false, false, "not a JPEG or BMP photo", "not a JPEG or BMP photo"},
        {true, false, "not a photo (JPEG, BMP, PNG, GIF, TIFF, WebP, HEIC/HEIF or AVIF)",
         "not a photo (JPEG, BMP, PNG, GIF, TIFF, WebP, HEIC/HEIF or AVIF)"},
        {false, true, "not a JPEG, BMP or camera RAW photo",
         "not a readable RAW photo: It is not a RAW file LibRaw reads"},
        {true, true, "not a photo (JPEG, BMP, PNG, GIF, TIFF, WebP, HEIC/HEIF, AVIF or camera RAW)",
         "not a readable RAW photo: It is not a RAW file LibRaw reads"},
    };
    test::WriteBytes(path("notes.txt"), "not a photo");
    // A RAW file by its name only: with rawFiles on it is opened and refused for its content, and
    // with it off it is refused by type like the notes.
    test::WriteBytes(path("text.dng"), std::string(2048, 'x'));
    test::WriteTestDng(path("shot.dng"), test::MakePattern(64, 48));
    for (const ReasonCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.allFormats) + std::to_string(c.rawFiles));
        SheetOptions options;
        options.inputs = {path("notes.txt"), path("text.dng"), path("shot.dng")};
        PhotoOptions photos;
        photos.allFormats = c.allFormats;
        photos.rawFiles = c.rawFiles;
        std::istringstream standardInput;
        const SheetInputs inputs = CollectInputs(options, standardInput, photos);
        // shot.dng is the input that changes sides: it is the third one left out without rawFiles
        // and the only photo with it. allFormats alone does not take it in.
        ASSERT_EQ(inputs.leftOut.size(), c.rawFiles ? 2u : 3u);
        EXPECT_EQ(inputs.leftOut[0].reason, c.notesReason);
        EXPECT_EQ(inputs.leftOut[1].reason, c.dngReason);
        ASSERT_EQ(inputs.photos.size(), c.rawFiles ? 1u : 0u);
        if (c.rawFiles) {
            EXPECT_EQ(inputs.photos[0].width, 64);
            EXPECT_EQ(inputs.photos[0].height, 48);
        }
    }
}

} // namespace
} // namespace morvel::cli
