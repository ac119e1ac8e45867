/*
 * Checks which paths ScanFolder appends for a folder tree, and in what order, on real folders
 * built in a temporary directory. Each test lays out files, folders and links through the fixture,
 * scans, and compares the paths with a list written by hand or with a plain recursive walk. The
 * order within a folder is the file system's own, so tests without that reference walk sort or
 * count the paths when several files could come in either order. The later tests cover links that
 * lead back, a memory of visited folders shared between scans, and folders that cannot be opened
 * or lie too deep.
 */
#include "photolist/FolderScan.h"
#include "support/TestPhotos.h"

#include <QTemporaryDir>
#include <algorithm>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morvel {
namespace {

namespace fs = std::filesystem;
using test::WriteBytes;

// The walk written the plain way: recursion over std::filesystem's listing, which hands out the
// entries in the order readdir returns them.
void ReferenceWalk(const std::string& folder, std::vector<std::string>& paths) {
    // The folder has to end in a slash, since names are appended to it directly. The iterator
    // throws for a folder it cannot open, so this serves readable trees.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // is_directory follows links and nothing here remembers visited folders, so a link leading
        // back would make this recurse again and again. The tree compared with it must hold no
        // such links.
        if (entry.is_directory()) {
            ReferenceWalk(folder + name + "/", paths);
        } else {
            paths.push_back(folder + name);
        }
    }
}

class FolderScanTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Ends in a slash, so relative names can be appended as they are and the results match the
    // scanned paths character for character.
    std::string root() const { return m_dir.path().toStdString() + "/"; }

    void makeFolder(const std::string& relative) const {
        fs::create_directories(root() + relative);
    }
    // The parent folder has to exist already; the file's content is its own relative name.
    void makeFile(const std::string& relative) const { WriteBytes(root() + relative, relative); }
    // The target is stored as given, so a relative one is resolved from the folder that holds the
    // link and not from the root.
    void makeLink(const std::string& target, const std::string& relative) const {
        fs::create_symlink(target, root() + relative);
    }

    std::vector<std::string> scan(const std::string& folder) const {
        std::vector<std::string> paths;
        ScanFolder(folder, paths);
        return paths;
    }

    QTemporaryDir m_dir;
};

TEST_F(FolderScanTest, WalksDepthFirstInTheOrderTheFileSystemGives) {
    for (int i = 0; i < 12; ++i) {
        makeFile("f" + std::to_string(i) + (i % 3 == 0 ? ".txt" : ".jpg"));
    }
    for (const char* folder : {"sub/inner", ".ukryty katalog", "pusty", "łódź", "a/b/c/d"}) {
        makeFolder(folder);
    }
    for (const char* file :
         {"sub/b.jpg", "sub/inner/x.JPG", "sub/inner/y", "sub/z.bmp", ".ukryty katalog/h.jpg",
          "łódź/zdjęcie 1.jpg", "a/b/c/d/deep.jpg", "a/b/mid.jpg", ".ukryty.jpg"}) {
        makeFile(file);
    }
    std::vector<std::string> expected;
    ReferenceWalk(root(), expected);
    // The 12 numbered files and the 9 named ones make 21; the empty folder adds nothing. This
    // makes sure the reference itself saw the whole tree before the scan is measured against it.
    ASSERT_EQ(expected.size(), 21u);

    EXPECT_EQ(scan(root()), expected);
}

TEST_F(FolderScanTest, AppendsAfterPathsAlreadyPending) {
    makeFile("a.jpg");
    std::vector<std::string> paths = {"/earlier/x.jpg"};
    ScanFolder(root(), paths);
    EXPECT_EQ(paths, (std::vector<std::string>{"/earlier/x.jpg", root() + "a.jpg"}));
}

TEST_F(FolderScanTest, FolderWithoutTrailingSlashWalksTheSame) {
    makeFolder("sub");
    makeFile("sub/a.jpg");
    makeFile(".b.jpg");
    std::vector<std::string> withoutSlash = scan(m_dir.path().toStdString());
    std::vector<std::string> withSlash = scan(root());
    EXPECT_EQ(withoutSlash, withSlash);
    EXPECT_EQ(withSlash.size(), 2u);
}

TEST_F(FolderScanTest, FolderThatCannotBeListedAddsNothing) {
    makeFile("file.jpg");
    // Three ways to fail: a folder that does not exist, a regular file addressed as a folder, and
    // an empty path.
    for (const std::string& folder : {root() + "missing/", root() + "file.jpg/", std::string()}) {
        EXPECT_TRUE(scan(folder).empty()) << folder;
    }
}

TEST_F(FolderScanTest, FolderLinkLeadingBackIsWalkedOnce) {
    makeFolder("sub");
    makeFile("a.jpg");
    makeFile("sub/b.jpg");
    // Both links resolve to the root: "." from the root itself and ".." from sub. The files are
    // expected once, under their direct paths, because the root is already being walked when the
    // links are met.
    makeLink(".", "loop");
    makeLink("..", "sub/back");
    const std::vector<std::string> paths = scan(root());
    std::vector<std::string> sorted = paths;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{root() + "a.jpg", root() + "sub/b.jpg"}));
}

TEST_F(FolderScanTest, LinksAreFollowedAndEachFolderWalkedOnce) {
    makeFolder("outside");
    makeFolder("top");
    makeFile("outside/c.jpg");
    makeFile("top/a.jpg");
    makeLink(root() + "outside", "top/link1");
    makeLink(root() + "outside", "top/link2");
    makeLink("a.jpg", "top/file link.jpg");
    makeLink("nowhere", "top/broken.jpg");
    const std::vector<std::string> paths = scan(root() + "top/");

    const auto count = [&](const std::string& path) {
        return std::count(paths.begin(), paths.end(), path);
    };
    // The four are a.jpg, the link to it, the broken link and one c.jpg. A link to a file counts
    // as a path of its own, and a link to nothing is still listed, so it is left to the caller to
    // find that it cannot be opened.
    EXPECT_EQ(paths.size(), 4u);
    EXPECT_EQ(count(root() + "top/a.jpg"), 1);
    EXPECT_EQ(count(root() + "top/file link.jpg"), 1);
    EXPECT_EQ(count(root() + "top/broken.jpg"), 1);
    // Which of the two links is met first depends on the file system's order, so c.jpg may appear
    // under either one, but not under both.
    EXPECT_EQ(count(root() + "top/link1/c.jpg") + count(root() + "top/link2/c.jpg"), 1);
}

TEST_F(FolderScanTest, SharedMemoryOfFoldersSkipsFoldersWalkedBefore) {
    makeFolder("a/b");
    makeFile("a/x.jpg");
    makeFile("a/b/y.jpg");
    VisitedFolders visited;
    std::vector<std::string> paths;
    ScanFolder(root() + "a/", paths, visited);
    ASSERT_EQ(paths.size(), 2u);
    ScanFolder(root() + "a/", paths, visited);
    // a/b was walked as a part of a/, so it is known although it was never given as a starting
    // folder.
    ScanFolder(root() + "a/b/", paths, visited);
    EXPECT_EQ(paths.size(), 2u);
}

TEST_F(FolderScanTest, UnreadableFolderAddsNothingAndTheWalkGoesOn) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "permissions do not stop the superuser";
    }
    makeFolder("closed");
    makeFile("closed/hidden.jpg");
    makeFile("open.jpg");
    fs::permissions(root() + "closed", fs::perms::none);
    const std::vector<std::string> paths = scan(root());
    // Access is given back before the check, so that the temporary directory can be removed
    // whether or not the check holds.
    fs::permissions(root() + "closed", fs::perms::owner_all);
    EXPECT_EQ(paths, std::vector<std::string>{root() + "open.jpg"});
}

// A chain of folders whose paths grow past the system's path limit, built and removed through
// folder handles, since the full paths cannot be used.
class DeepChain {
public:
    // Each level adds 201 characters with its slash, so 25 levels add 5025, well past a PATH_MAX
    // of 4096, while each single name stays within the usual 255-byte limit.
    static constexpr int kLevels = 25;
    static inline const std::string kName = std::string(200, 'd');

    // Handle 0 is the root and handle i the folder at level i. Creating and opening relative to
    // the last handle means that no call is given more than one short name.
    explicit DeepChain(const std::string& root) {
        m_folders.push_back(open(root.c_str(), O_DIRECTORY | O_RDONLY));
        for (int level = 0; level < kLevels; ++level) {
            const int fd = m_folders.back();
            mkdirat(fd, kName.c_str(), 0755);
            const int next = openat(fd, kName.c_str(), O_DIRECTORY | O_RDONLY);
            close(openat(next, "f.txt", O_CREAT | O_WRONLY, 0644));
            m_folders.push_back(next);
        }
    }
    ~DeepChain() {
        // Goes from the deepest level up, since a folder can be removed only when it is empty. The
        // root's handle is just closed; the folder belongs to the fixture.
        for (std::size_t i = m_folders.size() - 1; i > 0; --i) {
            unlinkat(m_folders[i], "f.txt", 0);
            close(m_folders[i]);
            unlinkat(m_folders[i - 1], kName.c_str(), AT_REMOVEDIR);
        }
        close(m_folders.front());
    }
    // A copy would close the same handles and remove the same folders a second time.
    DeepChain(const DeepChain&) = delete;
    DeepChain& operator=(const DeepChain&) = delete;

    static std::string folder(const std::string& root, int level) {
        std::string folder = root;
        for (int i = 0; i < level; ++i) {
            folder += kName + "/";
        }
        return folder;
    }

private:
    std::vector<int> m_folders;
};

TEST_F(FolderScanTest, FolderPastThePathLimitAddsNothingAndTheWalkGoesOn) {
    // The chain may come at any place in the listing, so several siblings make it likely that some
    // follow it and show that the walk went on.
    const std::vector<std::string> siblings = {"s1.jpg", "s2.jpg", "s3.jpg", "s4.jpg", "s5.jpg"};
    for (const std::string& sibling : siblings) {
        makeFile(sibling);
    }
    const DeepChain chain(root());
    const std::vector<std::string> paths = scan(root());

    for (const std::string& sibling : siblings) {
        EXPECT_EQ(std::count(paths.begin(), paths.end(), root() + sibling), 1) << sibling;
    }
    int checkedListed = 0;
    int checkedUnlisted = 0;
    for (int level = 1; level <= DeepChain::kLevels; ++level) {
        const std::string file = DeepChain::folder(root(), level) + "f.txt";
        const bool listed = std::find(paths.begin(), paths.end(), file) != paths.end();
        // The 300 characters on either side leave out the levels near the limit, where the outcome
        // may hang on a few characters. With a root of 30 characters and a PATH_MAX of 4096,
        // levels 1 to 18 must be listed, 22 to 25 must not, and 19 to 21 are not checked.
        if (file.size() < PATH_MAX - 300) {
            EXPECT_TRUE(listed) << "level " << level;
            ++checkedListed;
        } else if (file.size() > PATH_MAX + 300) {
            EXPECT_FALSE(listed) << "level " << level;
            ++checkedUnlisted;
        }
    }
    // Without these two counts, a longer root or another PATH_MAX could leave one side untested
    // and the test would still pass.
    EXPECT_GT(checkedListed, 0);
    EXPECT_GT(checkedUnlisted, 0);
}

} // namespace
} // namespace morvel
