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
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory()) {
            ReferenceWalk(folder + name + "/", paths);
        } else {
            paths.push_back(folder + name);
        }
    }
}

class FolderScanTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    std::string Root() const { return dir_.path().toStdString() + "/"; }

    void MakeFolder(const std::string& relative) const {
        fs::create_directories(Root() + relative);
    }
    void MakeFile(const std::string& relative) const { WriteBytes(Root() + relative, relative); }
    void MakeLink(const std::string& target, const std::string& relative) const {
        fs::create_symlink(target, Root() + relative);
    }

    std::vector<std::string> Scan(const std::string& folder) const {
        std::vector<std::string> paths;
        ScanFolder(folder, paths);
        return paths;
    }

    QTemporaryDir dir_;
};

TEST_F(FolderScanTest, WalksDepthFirstInTheOrderTheFileSystemGives) {
    for (int i = 0; i < 12; ++i) {
        MakeFile("f" + std::to_string(i) + (i % 3 == 0 ? ".txt" : ".jpg"));
    }
    for (const char* folder : {"sub/inner", ".ukryty katalog", "pusty", "łódź", "a/b/c/d"}) {
        MakeFolder(folder);
    }
    for (const char* file :
         {"sub/b.jpg", "sub/inner/x.JPG", "sub/inner/y", "sub/z.bmp", ".ukryty katalog/h.jpg",
          "łódź/zdjęcie 1.jpg", "a/b/c/d/deep.jpg", "a/b/mid.jpg", ".ukryty.jpg"}) {
        MakeFile(file);
    }
    std::vector<std::string> expected;
    ReferenceWalk(Root(), expected);
    ASSERT_EQ(expected.size(), 21u);

    EXPECT_EQ(Scan(Root()), expected);
}

TEST_F(FolderScanTest, AppendsAfterPathsAlreadyPending) {
    MakeFile("a.jpg");
    std::vector<std::string> paths = {"/earlier/x.jpg"};
    ScanFolder(Root(), paths);
    EXPECT_EQ(paths, (std::vector<std::string>{"/earlier/x.jpg", Root() + "a.jpg"}));
}

TEST_F(FolderScanTest, FolderWithoutTrailingSlashWalksTheSame) {
    MakeFolder("sub");
    MakeFile("sub/a.jpg");
    MakeFile(".b.jpg");
    std::vector<std::string> withoutSlash = Scan(dir_.path().toStdString());
    std::vector<std::string> withSlash = Scan(Root());
    EXPECT_EQ(withoutSlash, withSlash);
    EXPECT_EQ(withSlash.size(), 2u);
}

TEST_F(FolderScanTest, FolderThatCannotBeListedAddsNothing) {
    MakeFile("file.jpg");
    for (const std::string& folder : {Root() + "missing/", Root() + "file.jpg/", std::string()}) {
        EXPECT_TRUE(Scan(folder).empty()) << folder;
    }
}

TEST_F(FolderScanTest, FolderLinkLeadingBackIsWalkedOnce) {
    MakeFolder("sub");
    MakeFile("a.jpg");
    MakeFile("sub/b.jpg");
    MakeLink(".", "loop");
    MakeLink("..", "sub/back");
    const std::vector<std::string> paths = Scan(Root());
    std::vector<std::string> sorted = paths;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{Root() + "a.jpg", Root() + "sub/b.jpg"}));
}

TEST_F(FolderScanTest, LinksAreFollowedAndEachFolderWalkedOnce) {
    MakeFolder("outside");
    MakeFolder("top");
    MakeFile("outside/c.jpg");
    MakeFile("top/a.jpg");
    MakeLink(Root() + "outside", "top/link1");
    MakeLink(Root() + "outside", "top/link2");
    MakeLink("a.jpg", "top/file link.jpg");
    MakeLink("nowhere", "top/broken.jpg");
    const std::vector<std::string> paths = Scan(Root() + "top/");

    const auto count = [&](const std::string& path) {
        return std::count(paths.begin(), paths.end(), path);
    };
    EXPECT_EQ(paths.size(), 4u);
    EXPECT_EQ(count(Root() + "top/a.jpg"), 1);
    EXPECT_EQ(count(Root() + "top/file link.jpg"), 1);
    EXPECT_EQ(count(Root() + "top/broken.jpg"), 1);
    EXPECT_EQ(count(Root() + "top/link1/c.jpg") + count(Root() + "top/link2/c.jpg"), 1);
}

TEST_F(FolderScanTest, SharedMemoryOfFoldersSkipsFoldersWalkedBefore) {
    MakeFolder("a/b");
    MakeFile("a/x.jpg");
    MakeFile("a/b/y.jpg");
    VisitedFolders visited;
    std::vector<std::string> paths;
    ScanFolder(Root() + "a/", paths, visited);
    ASSERT_EQ(paths.size(), 2u);
    ScanFolder(Root() + "a/", paths, visited);
    ScanFolder(Root() + "a/b/", paths, visited);
    EXPECT_EQ(paths.size(), 2u);
}

TEST_F(FolderScanTest, UnreadableFolderAddsNothingAndTheWalkGoesOn) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "permissions do not stop the superuser";
    }
    MakeFolder("closed");
    MakeFile("closed/hidden.jpg");
    MakeFile("open.jpg");
    fs::permissions(Root() + "closed", fs::perms::none);
    const std::vector<std::string> paths = Scan(Root());
    fs::permissions(Root() + "closed", fs::perms::owner_all);
    EXPECT_EQ(paths, std::vector<std::string>{Root() + "open.jpg"});
}

// A chain of folders whose paths grow past the system's path limit, built and removed through
// folder handles, since the full paths cannot be used.
class DeepChain {
public:
    static constexpr int kLevels = 25;
    static inline const std::string kName = std::string(200, 'd');

    explicit DeepChain(const std::string& root) {
        folders_.push_back(open(root.c_str(), O_DIRECTORY | O_RDONLY));
        for (int level = 0; level < kLevels; ++level) {
            const int fd = folders_.back();
            mkdirat(fd, kName.c_str(), 0755);
            const int next = openat(fd, kName.c_str(), O_DIRECTORY | O_RDONLY);
            close(openat(next, "f.txt", O_CREAT | O_WRONLY, 0644));
            folders_.push_back(next);
        }
    }
    ~DeepChain() {
        for (std::size_t i = folders_.size() - 1; i > 0; --i) {
            unlinkat(folders_[i], "f.txt", 0);
            close(folders_[i]);
            unlinkat(folders_[i - 1], kName.c_str(), AT_REMOVEDIR);
        }
        close(folders_.front());
    }
    DeepChain(const DeepChain&) = delete;
    DeepChain& operator=(const DeepChain&) = delete;

    static std::string Folder(const std::string& root, int level) {
        std::string folder = root;
        for (int i = 0; i < level; ++i) {
            folder += kName + "/";
        }
        return folder;
    }

private:
    std::vector<int> folders_;
};

TEST_F(FolderScanTest, FolderPastThePathLimitAddsNothingAndTheWalkGoesOn) {
    const std::vector<std::string> siblings = {"s1.jpg", "s2.jpg", "s3.jpg", "s4.jpg", "s5.jpg"};
    for (const std::string& sibling : siblings) {
        MakeFile(sibling);
    }
    const DeepChain chain(Root());
    const std::vector<std::string> paths = Scan(Root());

    for (const std::string& sibling : siblings) {
        EXPECT_EQ(std::count(paths.begin(), paths.end(), Root() + sibling), 1) << sibling;
    }
    int checkedListed = 0;
    int checkedUnlisted = 0;
    for (int level = 1; level <= DeepChain::kLevels; ++level) {
        const std::string file = DeepChain::Folder(Root(), level) + "f.txt";
        const bool listed = std::find(paths.begin(), paths.end(), file) != paths.end();
        if (file.size() < PATH_MAX - 300) {
            EXPECT_TRUE(listed) << "level " << level;
            ++checkedListed;
        } else if (file.size() > PATH_MAX + 300) {
            EXPECT_FALSE(listed) << "level " << level;
            ++checkedUnlisted;
        }
    }
    EXPECT_GT(checkedListed, 0);
    EXPECT_GT(checkedUnlisted, 0);
}

} // namespace
} // namespace morvel
