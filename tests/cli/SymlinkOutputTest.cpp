// Output through a symbolic link follows the kernel's protected-symlink rule.
#include "files/AtomicFile.h"
#include "support/TestPhotos.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace morvel {
namespace {

// Saves through a symbolic link once per table row and compares both the error text and the
// target's bytes, so a refusal that had still written would fail. SaveError turns the outcome into
// a string that the rows can compare. The rows share one target file and one folder path, so each
// row resets the file first and removes the link and folder at its end.
constexpr uid_t kOtherUser = 12345;

// An empty result means the save returned without throwing.
std::string SaveError(const std::string& path) {
    try {
        WriteFileAtomically(path, "new sheet");
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

// Links in a folder made shared and sticky like /tmp; the link owned by another user is made so
// with lchown, which needs root.
TEST(SymlinkOutput, ALinkOfAnotherUserInASharedStickyFolderIsNotFollowed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string root = (dir.path() + "/").toStdString();
    const std::string victim = root + "victim.txt";
    test::WriteBytes(victim, "the user's own file");
    struct Case {
        const char* name;
        mode_t folderMode;
        bool linkOfAnotherUser;
        bool refused;
    };
    // The last two rows each drop one condition of the refused row: 0777 lacks the sticky bit,
    // 01755 lacks write permission for group and others.
    const Case cases[] = {
        {"own link in a sticky shared folder", 01777, false, false},
        {"another user's link in a sticky shared folder", 01777, true, true},
        {"another user's link in a folder without the sticky bit", 0777, true, false},
        {"another user's link in a sticky folder only its owner writes", 01755, true, false},
    };
    for (const Case& c : cases) {
        if (c.linkOfAnotherUser && geteuid() != 0) {
            continue; // a link of another user cannot be made without root
        }
        SCOPED_TRACE(c.name);
        test::WriteBytes(victim, "the user's own file");
        const std::string folder = root + "shared";
        const std::string link = folder + "/sheet.jpg";
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        // The umask can strip bits from mkdir's mode, so chmod sets the exact ones.
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);
        if (c.linkOfAnotherUser) {
            // Plain chown would follow the link and change the victim's owner instead.
            ASSERT_EQ(::lchown(link.c_str(), kOtherUser, kOtherUser), 0);
        }
        const std::string error = SaveError(link);
        if (c.refused) {
            EXPECT_EQ(error, "Cannot create file \"" + link + "\". \"" + link +
                                 "\" is a symbolic link owned by another user in a shared folder "
                                 "with the sticky bit; it is not followed");
            EXPECT_EQ(test::ReadBytes(victim), "the user's own file");
        } else {
            EXPECT_EQ(error, "");
            EXPECT_EQ(test::ReadBytes(victim), "new sheet");
        }
        struct stat status {};
        // lstat looks at the link itself; a save that renamed its new file over the link would
        // leave a regular file here.
        EXPECT_EQ(::lstat(link.c_str(), &status), 0);
        EXPECT_TRUE(S_ISLNK(status.st_mode)) << "the link stays a link";
        ::unlink(link.c_str());
        ::rmdir(folder.c_str());
    }
}

} // namespace
} // namespace morvel
