/*
 * Checks what happens when saving a store fails: the caller gets an exception with the path and
 * the system's reason, and whatever was on disk stays as it was. Tests set up an obstacle in the
 * fixture's folder, save a store against it, compare the message with one built from the expected
 * errno value, then look at the disk again.
 */
#include "settings/IniStore.h"

#include "settings/SettingsTestSupport.h"
#include "support/TestPhotos.h"

#include "support/FileSizeLimit.h"
#include <QDir>
#include <algorithm>
#include <filesystem>

#include <cerrno>
#include <gtest/gtest.h>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace morvel {
namespace {

using test::ReadBytes;
using test::WriteBytes;

// Builds the expected reason from the errno value, so the tests name the error condition and not a
// literal message text.
std::string SystemReason(int errnoValue) {
    return std::generic_category().message(errnoValue);
}

class IniSaveTest : public test::SettingsFolderFixture {
protected:
    // Saves a store with one new key on the path and returns the error text, or empty.
    static std::string saveError(const std::string& path) {
        IniStore store(path);
        store.writeBool("Ustawienia", "Wersja", true);
        try {
            store.save();
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return {};
    }

    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder())) {
            names.push_back(entry.path().filename().string());
        }
        // Directory iteration has no specified order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// A path component that is a regular file gives ENOTDIR, not ENOENT.
TEST_F(IniSaveTest, FolderThatIsARegularFileCannotBeWritten) {
    WriteBytes(pathOf("Morvel"), "not a folder");
    const std::string path = pathOf("Morvel/morvel.ini");
    EXPECT_EQ(saveError(path), "Unable to write to " + path + ". " + SystemReason(ENOTDIR));
    EXPECT_EQ(ReadBytes(pathOf("Morvel")), "not a folder");
}

TEST_F(IniSaveTest, PathThatIsAFolderCannotBeWritten) {
    const std::string path = pathOf("morvel.ini");
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(path)));
    // The inner file shows that the folder's content survives the failed save.
    WriteBytes(path + "/inside", "kept");
    EXPECT_EQ(saveError(path), "Unable to write to " + path + ". " + SystemReason(EISDIR));
    EXPECT_EQ(ReadBytes(path + "/inside"), "kept");
}

TEST_F(IniSaveTest, MissingFolderIsNotCreated) {
    const std::string path = pathOf("missing/morvel.ini");
    EXPECT_EQ(saveError(path), "Unable to write to " + path + ". " + SystemReason(ENOENT));
    EXPECT_FALSE(std::filesystem::exists(pathOf("missing")));
}

TEST_F(IniSaveTest, FailedSaveLeavesThePreviousFileAsItWas) {
    const std::string path = pathOf("morvel.ini");
    const std::string previous = "[Ustawienia]\r\nWersja=0\r\n; reczna uwaga\r\n";
    WriteBytes(path, previous);
    IniStore store(path);
    // The 2000-character value alone exceeds the 1024-byte limit set below, so the write fails
    // with EFBIG.
    store.writeString("Parametry", "TytTresc", std::string(2000, 'x'));
    {
        // The inner scope ends the limit before the folder is checked and the store is saved
        // again.
        const test::FileSizeLimit limit(1024);
        try {
            store.save();
            ADD_FAILURE() << "a save past the size limit did not fail";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), "Unable to write to " + path + ". " + SystemReason(EFBIG));
        }
    }
    EXPECT_EQ(ReadBytes(path), previous);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"morvel.ini"}) << "no temporary file left";

    store.save(); // without the limit the same store is written
    EXPECT_EQ(IniStore(path).readString("Parametry", "TytTresc", ""), std::string(2000, 'x'));
}

} // namespace
} // namespace morvel
