/*
 * Checks reading and writing of photo list files, from splitting raw text into lines to the
 * promises kept when a save fails. The parsing cases call ParseListText on strings alone, while
 * the rest work on real files in a fresh temporary folder per test. Writing goes through
 * WriteListFile with records made from bare paths, and the result is judged either by the raw
 * bytes on disk or by ReadListFile. Failures are expected as std::runtime_error with the path and
 * a reason in the text. After a refused save the tests look at the folder too, because the old
 * list must be intact with no other file beside it.
 */
#include "photolist/ListFile.h"
#include "photolist/Intake.h"
#include "support/PhotoRecords.h"
#include "support/TestPhotos.h"

#include "support/ChildWithin.h"
#include "support/FileSizeLimit.h"
#include <QTemporaryDir>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <stdexcept>
#include <unistd.h>

namespace morvel {
namespace {

using test::ReadBytes;
using test::WriteBytes;
using Lines = std::vector<std::string>;
using namespace std::string_literals;

// One input text and the lines it must split into; the name becomes part of the test's name.
struct ParseCase {
    const char* name;
    std::string text;
    Lines expected;
};

// CR, LF and CR LF each end one line, and a pair counts once only in that order. "a\r\r\n" gives
// "a" at the first CR, then CR LF ends an empty line, while "a\n\rb" has two ends and so an empty
// line between. A final line without an end still counts, but no empty line is added after a
// closing end. Texts with a NUL need the s suffix, or the literal would stop there. The non-UTF-8
// literals are split because a following "c" or "d" would be read as more hex digits.
const std::vector<ParseCase> kParseCases = {
    {"Empty", "", {}},
    {"CrLf", "a\r\nb\r\n", {"a", "b"}},
    {"LfOnly", "a\nb\n", {"a", "b"}},
    {"CrOnly", "a\rb\r", {"a", "b"}},
    {"MixedEnds", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
    {"LastLineWithoutEnd", "a\r\nb", {"a", "b"}},
    {"SingleLineWithoutEnd", "/x/y.jpg", {"/x/y.jpg"}},
    {"BlankLines", "\r\n\r\na\r\n\r\n", {"", "", "a", ""}},
    {"LfThenCrIsTwoEnds", "a\n\rb", {"a", "", "b"}},
    {"CrCrLf", "a\r\r\n", {"a", ""}},
    {"LoneLineEnd", "\n", {""}},
    {"SpacesAndTabsKept", " a \r\n\tb\t\r\n", {" a ", "\tb\t"}},
    {"NulEndsText", "a\r\nb\0c\r\nd"s, {"a", "b"}},
    {"NulAtStart", "\0a\r\n"s, {}},
    {"NulAfterLineEnd", "a\r\n\0b"s, {"a"}},
    {"NonUtf8Bytes",
     "/zdj\xea"
     "cia/\xb3\xf3"
     "d\x9f.jpg\r\n",
     {"/zdj\xea"
      "cia/\xb3\xf3"
      "d\x9f.jpg"}},
    {"Duplicates", "a\na\n", {"a", "a"}},
};

class ParseListTextTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseListTextTest, SplitsIntoLines) {
    EXPECT_EQ(ParseListText(GetParam().text), GetParam().expected);
}

// GoogleTest builds the test name from this text, so names must be unique and use only ASCII
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ParseListTextTest, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

class ListFileTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs without its
    // folder.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    // Only joins the text; nothing is created, so tests can also name files that must not exist.
    std::string pathOf(const std::string& name) const {
        return m_dir.path().toStdString() + "/" + name;
    }
    // Deleted with its contents when the fixture object dies, and GoogleTest makes a new fixture
    // for each test, so no test sees another's files.
    QTemporaryDir m_dir;
};

TEST_F(ListFileTest, WrittenPathsComeBackByteForByte) {
    // The empty path must come back as an empty line and the repeated one twice, because a list
    // keeps order and duplicates. Blanks at either end belong to the path and may not be trimmed.
    const Lines paths = {
        "/home/ala/Zdjęcia/łódź.jpg",
        " /spaces around.jpg ",
        "",
        "/dup.jpg",
        "/dup.jpg",
        "relative/b.bmp",
        "/non-utf8 \xff\xfe\x80.jpg",
        "\ttab.jpg",
    };
    const std::string path = pathOf("lista.txt");
    WriteListFile(path, test::PhotoRecordsAt(paths));
    EXPECT_EQ(ReadListFile(path), paths);
}

// A list holds the paths only: read back and taken in again, the photos come back as they were.
TEST_F(ListFileTest, PhotosSurviveTheListFileAsTheirPaths) {
    test::WriteTestJpeg(pathOf("łódź.jpg"), test::MakePattern(30, 20));
    test::WriteTestBmp(pathOf("b.bmp"), test::MakePattern(7, 9));
    // The first photo is named twice on purpose: the intake must give three photos, not two.
    std::vector<std::string> pending = {pathOf("łódź.jpg"), pathOf("b.bmp"), pathOf("łódź.jpg")};
    const std::vector<Photo> photos = ProcessPendingPaths(pending).photos;
    ASSERT_EQ(photos.size(), 3u);
    const std::string path = pathOf("lista.txt");
    WriteListFile(path, photos);
    EXPECT_EQ(ReadBytes(path),
              photos[0].path + "\r\n" + photos[1].path + "\r\n" + photos[2].path + "\r\n");
    std::vector<std::string> read = ReadListFile(path);
    EXPECT_EQ(read, (Lines{photos[0].path, photos[1].path, photos[2].path}));
    EXPECT_EQ(ProcessPendingPaths(read).photos, photos);
}

TEST_F(ListFileTest, EveryLineEndsWithCrLf) {
    const std::string path = pathOf("lista bez rozszerzenia");
    // The empty path in the middle leaves a bare CR LF, and the last line is ended like the
    // others.
    WriteListFile(path, test::PhotoRecordsAt(Lines{"/a.jpg", "", "/b.jpg"}));
    EXPECT_EQ(ReadBytes(path), "/a.jpg\r\n\r\n/b.jpg\r\n");
}

TEST_F(ListFileTest, SavingReplacesTheWholeFile) {
    const std::string path = pathOf("lista.txt");
    // The old content is 44 bytes and the new one 10, so a save that overwrote without shortening
    // would leave a visible tail.
    WriteBytes(path, "/old/one.jpg\r\n/old/two.jpg\r\n/old/three.jpg\r\n");
    WriteListFile(path, test::PhotoRecordsAt(Lines{"/new.jpg"}));
    EXPECT_EQ(ReadBytes(path), "/new.jpg\r\n");
}

TEST_F(ListFileTest, FileFromAnotherProgramReadsLikeOurs) {
    const std::string path = pathOf("obca.txt");
    // One line for each kind of end, then a NUL that ends the text, so the path behind it must not
    // appear.
    WriteBytes(path, "/a.jpg\n/b.jpg\r/c.jpg\r\n/d.jpg\0/ignored.jpg\n"s);
    EXPECT_EQ(ReadListFile(path), (Lines{"/a.jpg", "/b.jpg", "/c.jpg", "/d.jpg"}));
}

TEST_F(ListFileTest, LargeFileIsReadWhole) {
    Lines paths;
    // The running number makes every path different, so a lost, repeated or swapped line shows. At
    // about 30 bytes a line the file comes to roughly 600 kB.
    for (int i = 0; i < 20000; ++i) {
        paths.push_back("/photos/folder " + std::to_string(i % 97) + "/p" + std::to_string(i) +
                        ".jpg");
    }
    const std::string path = pathOf("duza.txt");
    WriteListFile(path, test::PhotoRecordsAt(paths));
    EXPECT_EQ(ReadListFile(path), paths);
}

TEST_F(ListFileTest, MissingFileNamesTheFileAndTheReason) {
    const std::string path = pathOf("nie ma.txt");
    try {
        ReadListFile(path);
        ADD_FAILURE() << "no error for a missing file";
    } catch (const std::runtime_error& error) {
        // The whole message is compared, so the wording, the quotes around the path and the
        // system's reason are all fixed here.
        EXPECT_EQ(std::string(error.what()),
                  "Cannot open file \"" + path + "\". No such file or directory");
    }
}

TEST_F(ListFileTest, FolderCannotBeReadAsAListFile) {
    try {
        ReadListFile(m_dir.path().toStdString());
        ADD_FAILURE() << "no error for a folder";
    } catch (const std::runtime_error& error) {
        // A folder keeps the system's own reason, unlike the pipes and devices below, which are
        // reported as "Not a regular file".
        EXPECT_EQ(std::string(error.what()),
                  "Cannot open file \"" + m_dir.path().toStdString() + "\". Is a directory");
    }
}

// Shared by the tests whose save must fail. Only the start of the message is fixed, since the
// reason differs between callers, but some reason must follow it.
void ExpectCannotCreate(const std::string& path, const Lines& paths) {
    try {
        WriteListFile(path, test::PhotoRecordsAt(paths));
        ADD_FAILURE() << "no error writing " << path;
    } catch (const std::runtime_error& error) {
        const std::string prefix = "Cannot create file \"" + path + "\". ";
        const std::string text = error.what();
        EXPECT_EQ(text.substr(0, prefix.size()), prefix);
        EXPECT_GT(text.size(), prefix.size()) << "no reason given";
    }
}

TEST_F(ListFileTest, MissingFolderCannotBeWritten) {
    // The folder "brak" is never made, so the writer must fail rather than create the missing
    // folder.
    const std::string path = pathOf("brak/lista.txt");
    ExpectCannotCreate(path, {"/a.jpg"});
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ListFileTest, NameThatQtCannotCarryIsRefusedRatherThanMisspelt) {
    // These bytes are not valid UTF-8, and turning them into a QString would put replacement
    // characters in their place. The list would then be saved under another name, which the empty
    // folder check would reveal.
    const std::string path = pathOf("lista \xff\xfe.txt");
    ExpectCannotCreate(path, {"/a.jpg"});
    EXPECT_TRUE(std::filesystem::is_empty(m_dir.path().toStdString()))
        << "some other file was made";
}

TEST_F(ListFileTest, FailedWriteLeavesThePreviousFile) {
    const std::string path = pathOf("lista.txt");
    const std::string previous = "/keep/me.jpg\r\n";
    WriteBytes(path, previous);
    // A large list fails while it is written; a small one only when the last bytes go out,
    // which a buffered writer would report as success.
    for (const auto& [lines, limitBytes] :
         {std::pair{Lines(1000, "/a/long/path/to/photo.jpg"), 4096},
          std::pair{Lines(5, "/a/photo.jpg"), 16}}) {
        {
            // The first list needs 27 bytes a line, 27000 in all, against a limit of 4096; the
            // second needs 70 bytes against 16. The inner block ends the limit's life before the
            // old file is checked and before the next round sets its own.
            const test::FileSizeLimit limit(static_cast<rlim_t>(limitBytes));
            ExpectCannotCreate(path, lines);
        }
        EXPECT_EQ(ReadBytes(path), previous) << lines.size() << " lines";
    }
    // Counts the folder's entries after both failures; the one allowed is the list itself.
    const auto leftovers =
        std::distance(std::filesystem::directory_iterator(m_dir.path().toStdString()),
                      std::filesystem::directory_iterator());
    EXPECT_EQ(leftovers, 1) << "a partial file was left beside the list";
}

TEST_F(ListFileTest, ReadOnlyFolderKeepsThePreviousFile) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "permissions do not stop the superuser";
    }
    const std::string folder = pathOf("tylko do odczytu");
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/lista.txt";
    WriteBytes(path, "/keep.jpg\r\n");
    // Only the folder loses its write permission, not the list inside it. A writer that opened the
    // old file in place would succeed, so the expected refusal shows that saving needs to make a
    // new entry in the folder. The execute bit stays so that the path can still be reached.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_exec);
    ExpectCannotCreate(path, {"/a.jpg"});
    // Given back before the test ends, because the temporary folder cannot delete the list from a
    // folder without write permission.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    EXPECT_EQ(ReadBytes(path), "/keep.jpg\r\n");
}

// A file of that many bytes that takes no room on the disk.
bool MakeSparseFile(const std::string& path, off_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // Growing a file with ftruncate fills it with zeros that read as data but need not be stored.
    // The test on fd comes first so that a failed open is never passed on.
    const bool sized = fd >= 0 && ftruncate(fd, size) == 0;
    if (fd >= 0) {
        close(fd);
    }
    return sized;
}

// 67108864 bytes. A file of this size is still read and one byte more is refused; the "64 MB" in
// the expected reason has to agree with it.
constexpr off_t kListFileLimit = 64 * 1024 * 1024;

struct UnreadableListCase {
    std::string name; // in the test folder, or an absolute path
    // Puts the thing to be read at the given path and tells whether that worked.
    std::function<bool(const std::string&)> make;
    std::string reason;
};

// Opening a pipe for reading can wait forever for a writer, and /dev/zero never ends, so both must
// be refused before any reading. The link shows that the target's kind counts, not the link's.
const std::vector<UnreadableListCase> kUnreadableLists = {
    {"fifo.txt", [](const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; },
     "Not a regular file"},
    {"/dev/zero", [](const std::string&) { return true; }, "Not a regular file"},
    {"link to zero.txt",
     [](const std::string& path) { return symlink("/dev/zero", path.c_str()) == 0; },
     "Not a regular file"},
    {"one byte over the limit.txt",
     [](const std::string& path) { return MakeSparseFile(path, kListFileLimit + 1); },
     "Larger than 64 MB"},
};

TEST_F(ListFileTest, OnlyRegularFilesUpToTheLimitAreRead) {
    for (const UnreadableListCase& c : kUnreadableLists) {
        const std::string path = c.name.front() == '/' ? c.name : pathOf(c.name);
        ASSERT_TRUE(c.make(path)) << c.name;
        // Bounded in time because a reader that did open the pipe or the device would hang the
        // whole run. A thrown error comes back as text starting with "exception: ", so a reading
        // that succeeds gives "lines read" and fails the comparison.
        const auto result = test::ResultWithin(std::chrono::seconds(10), [&path] {
            return std::to_string(ReadListFile(path).size()) + " lines read";
        });
        EXPECT_EQ(result.value_or("not finished within 10 s"),
                  "exception: Cannot open file \"" + path + "\". " + c.reason);
    }
}

TEST_F(ListFileTest, FileOfExactlyTheLimitIsRead) {
    const std::string path = pathOf("at the limit.txt");
    const std::string firstLines = "/a.jpg\r\n/b.jpg\r\n";
    WriteBytes(path, firstLines);
    // Grows the 16 bytes to the limit with zeros. The first zero ends the text, so exactly two
    // lines remain.
    ASSERT_EQ(truncate(path.c_str(), kListFileLimit), 0);
    EXPECT_EQ(ReadListFile(path), (Lines{"/a.jpg", "/b.jpg"})) << "the zeros end the text";
}

TEST_F(ListFileTest, PathWithALineBreakIsRefusedAndNothingIsWritten) {
    const std::string path = pathOf("lista.txt");
    const std::string previous = "/keep/me.jpg\r\n";
    WriteBytes(path, previous);
    // Each path with the form the message must show, where the break is spelt out as a backslash
    // and a letter or digit. NUL is refused as well, since it would end the list when read back; a
    // raw one would also cut what() short.
    const std::pair<std::string, std::string> kBrokenPaths[] = {
        {"/photos/two\nlines.jpg", "/photos/two\\nlines.jpg"},
        {"/photos/two\rlines.jpg", "/photos/two\\rlines.jpg"},
        {"/photos/end of line.jpg\r\n", "/photos/end of line.jpg\\r\\n"},
        {"/photos/nul\0inside.jpg"s, "/photos/nul\\0inside.jpg"},
    };
    for (const auto& [broken, shown] : kBrokenPaths) {
        try {
            // The bad path stands between two good ones, so a writer that saved lines as it
            // checked them would already have touched the list.
            WriteListFile(path, test::PhotoRecordsAt(Lines{"/a.jpg", broken, "/b.jpg"}));
            ADD_FAILURE() << "no error for " << shown;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "Cannot create file \"" + path +
                                                     "\". The photo path \"" + shown +
                                                     "\" holds a line break");
        }
        EXPECT_EQ(ReadBytes(path), previous) << shown;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.path().toStdString()),
                            std::filesystem::directory_iterator()),
              1)
        << "a file was left beside the list";
    // The same refusal without an earlier list must not leave a new, empty file.
    const std::string fresh = pathOf("nowa.txt");
    EXPECT_THROW(WriteListFile(fresh, test::PhotoRecordsAt(Lines{"/a\n.jpg"})), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(fresh));
}

} // namespace
} // namespace morvel
