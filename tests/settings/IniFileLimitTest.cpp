/*
 * Checks that settings are read just from regular files of at most 16 MB, and that anything else
 * is reported with its reason. One table of bad paths is run through both IniStore, which records
 * an unreadable state and goes on answering with defaults, and ReadParameterFile, which throws.
 * The remaining tests pin the exact limit and show that saving does not overwrite a file that
 * could not be read.
 */
#include "settings/BatchSettings.h"
#include "settings/IniStore.h"
#include "settings/SettingsTestSupport.h"
#include "support/ChildWithin.h"
#include "support/TestPhotos.h"

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace morvel {
namespace {

// 16777216 bytes, and the limit itself is still accepted; off_t matches what truncate takes and
// st_size holds.
constexpr off_t kSettingsFileLimit = 16 * 1024 * 1024;

struct UnreadableSettingsCase {
    std::string name; // in the test folder, or an absolute path
    // Creates the object at the given path and returns whether that worked, so a failed setup is
    // not mistaken for a result.
    std::function<bool(const std::string&)> make;
    std::string reason;
};

bool MakeFileOfSize(const std::string& path, off_t size) {
    test::WriteBytes(path, "[Parametry]\r\nKolumny=3\r\n");
    return truncate(path.c_str(), size) == 0; // the rest is a hole: nothing is written
}

// Opening a FIFO for reading can block until a writer comes, and /dev/zero never reaches an end.
// The symbolic link shows that the check looks at the target, not at the link. The large file is
// one byte over the limit, which fixes the boundary.
const std::vector<UnreadableSettingsCase> kUnreadableFiles = {
    {"fifo.ini", [](const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; },
     "Not a regular file"},
    {"/dev/zero", [](const std::string&) { return true; }, "Not a regular file"},
    {"link to zero.ini",
     [](const std::string& path) { return symlink("/dev/zero", path.c_str()) == 0; },
     "Not a regular file"},
    {"folder.ini", [](const std::string& path) { return mkdir(path.c_str(), 0700) == 0; },
     "Is a directory"},
    {"one byte over the limit.ini",
     [](const std::string& path) { return MakeFileOfSize(path, kSettingsFileLimit + 1); },
     "Larger than 16 MB"},
};

class IniFileLimitTest : public test::SettingsFolderFixture {
protected:
    std::string pathFor(const UnreadableSettingsCase& c) const {
        return c.name.front() == '/' ? c.name : pathOf(c.name);
    }
};

// Each store is made in a child process bounded in time, so an open that waits for the FIFO's
// writer or a read that never ends fails the test instead of hanging it.
TEST_F(IniFileLimitTest, StoreOnAFileThatIsNoRegularFileOrTooLargeIsUnreadableAndSaysWhy) {
    for (const UnreadableSettingsCase& c : kUnreadableFiles) {
        const std::string path = pathFor(c);
        ASSERT_TRUE(c.make(path)) << c.name;
        const auto result = test::ResultWithin(std::chrono::seconds(10), [&path] {
            const IniStore store(path);
            const bool unreadable = store.fileState() == IniStore::FileState::Unreadable;
            // State, reason and a looked-up value travel back as one string. The -1 is the default
            // passed in, so it shows that lookups on an unreadable store still work.
            return (unreadable ? "unreadable: " : "not unreadable: ") + store.readError() +
                   ", Kolumny=" + std::to_string(store.readInteger("Parametry", "Kolumny", -1));
        });
        EXPECT_EQ(result.value_or("not finished within 10 s"),
                  "unreadable: " + c.reason + ", Kolumny=-1");
    }
}

TEST_F(IniFileLimitTest, ParameterFileThatIsNoRegularFileOrTooLargeIsAnErrorNamingIt) {
    for (const UnreadableSettingsCase& c : kUnreadableFiles) {
        const std::string path = pathFor(c);
        ASSERT_TRUE(c.make(path)) << c.name;
        const auto result = test::ResultWithin(std::chrono::seconds(10), [&path] {
            SheetParameters parameters;
            ReadParameterFile(path, parameters);
            return std::string("read without an error");
        });
        // A throw inside the child comes back as text starting with "exception: "; a timeout
        // leaves the optional empty.
        EXPECT_EQ(result.value_or("not finished within 10 s"),
                  "exception: Unable to read " + path + ". " + c.reason);
    }
}

TEST_F(IniFileLimitTest, FileOfExactlyTheLimitIsRead) {
    const std::string path = pathOf("at the limit.ini");
    // The key stands in the first 24 bytes and zero bytes fill the rest up to the limit.
    ASSERT_TRUE(MakeFileOfSize(path, kSettingsFileLimit));
    const IniStore store(path);
    EXPECT_EQ(store.fileState(), IniStore::FileState::Read);
    EXPECT_EQ(store.readInteger("Parametry", "Kolumny", -1), 3);
}

TEST_F(IniFileLimitTest, UnreadableFileIsNotReplacedBySaving) {
    const std::string path = pathOf("over the limit.ini");
    ASSERT_TRUE(MakeFileOfSize(path, kSettingsFileLimit + 1));
    IniStore store(path);
    // The write itself is accepted; the refusal comes at save().
    store.writeInteger("Parametry", "Kolumny", 4);
    EXPECT_THROW(store.save(), std::runtime_error);
    // The word struct is required, because the function stat hides the type of the same name.
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_size, kSettingsFileLimit + 1);
}

} // namespace
} // namespace morvel
