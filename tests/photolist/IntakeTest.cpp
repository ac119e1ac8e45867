#include "photolist/Intake.h"
#include "photolist/FolderScan.h"
#include "photolist/PhotoEntry.h"
#include "support/ChildWithin.h"
#include "support/TestPhotos.h"

#include <QTemporaryDir>
#include <algorithm>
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

enum class Content { Jpeg, Bmp, Png, Text, Empty, JpegCutAfterHeader, Folder, Nothing };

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

std::string JpegCutAfterHeader(const std::string& path, int width, int height) {
    test::WriteTestJpeg(path, MakePattern(width, height));
    const std::string bytes = test::ReadBytes(path);
    const auto scanStart = bytes.find("\xFF\xDA");
    EXPECT_NE(scanStart, std::string::npos);
    return bytes.substr(0, scanStart + 20);
}

void MakeFixture(const std::string& path, const IntakeCase& c) {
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
        test::WriteBytes(path, JpegCutAfterHeader(path, c.width, c.height));
        break;
    case Content::Folder:
        std::filesystem::create_directory(path);
        break;
    case Content::Nothing:
        break;
    }
}

class IntakeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    std::string pathOf(const std::string& name) const {
        return m_dir.path().toStdString() + "/" + name;
    }
    QTemporaryDir m_dir;
};

TEST_F(IntakeTest, TakesPhotosByExtensionAndHeaderInPendingOrder) {
    std::vector<std::string> pending;
    const std::string earlierEntry = MakePhotoEntry("/earlier.jpg", 1, 1);
    std::vector<std::string> photoList = {earlierEntry};
    std::vector<std::string> expected = {earlierEntry};
    for (const IntakeCase& c : kCases) {
        const std::string path = pathOf(c.name);
        MakeFixture(path, c);
        pending.push_back(path);
        if (c.taken) {
            expected.push_back(MakePhotoEntry(path, c.width, c.height));
        }
    }
    // The same photo twice stands twice, at each of its places.
    pending.push_back(pathOf(kCases.front().name));
    expected.push_back(MakePhotoEntry(pathOf(kCases.front().name), 3, 2));

    const int appended = ProcessPendingPaths(pending, photoList);

    EXPECT_EQ(photoList, expected);
    EXPECT_EQ(appended, static_cast<int>(expected.size()) - 1);
    EXPECT_TRUE(pending.empty());
}

TEST_F(IntakeTest, NothingPendingChangesNothing) {
    std::vector<std::string> pending;
    std::vector<std::string> photoList = {MakePhotoEntry("/a.jpg", 2, 2)};
    EXPECT_EQ(ProcessPendingPaths(pending, photoList), 0);
    EXPECT_EQ(photoList.size(), 1u);
}

TEST_F(IntakeTest, OnlyUnusablePathsLeaveTheListAndEmptyThePending) {
    test::WriteBytes(pathOf("a.jpg"), "text");
    std::vector<std::string> pending = {pathOf("a.jpg"), pathOf("b.png"), "", " ", "/"};
    std::vector<std::string> photoList;
    EXPECT_EQ(ProcessPendingPaths(pending, photoList), 0);
    EXPECT_TRUE(photoList.empty());
    EXPECT_TRUE(pending.empty());
}

// Files named like photos that are no regular files: opening the FIFO for reading would wait for
// a writer for ever, /dev/zero never ends.
bool MakeFifo(const std::string& path) {
    return mkfifo(path.c_str(), 0600) == 0;
}

bool MakeSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound =
        fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) {
        close(fd);
    }
    return bound;
}

bool LinkTo(const char* target, const std::string& path) {
    return symlink(target, path.c_str()) == 0;
}

struct SpecialFile {
    std::string name;
    std::function<bool(const std::string&)> make;
};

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
            std::vector<std::string> photoList;
            ProcessPendingPaths(pending, photoList);
            std::string text;
            for (const std::string& entry : photoList) {
                text += entry + '\n';
            }
            return text;
        });
        return result.value_or("the intake did not finish within 10 s");
    }

    std::vector<std::string> m_specialPaths;
    std::string m_photoPath;
};

TEST_F(SpecialFileIntakeTest, SpecialFilesGivenDirectlyAreSkippedWithoutWaiting) {
    std::vector<std::string> pending = m_specialPaths;
    pending.insert(pending.begin() + 2, m_photoPath);
    EXPECT_EQ(intakeWithin(pending), MakePhotoEntry(m_photoPath, 5, 4) + '\n');
}

TEST_F(SpecialFileIntakeTest, SpecialFilesMetInAFolderWalkAreSkippedWithoutWaiting) {
    std::vector<std::string> pending;
    ScanFolder(pathOf("special"), pending);
    ASSERT_EQ(pending.size(), kSpecialFiles.size() + 1) << "the walk missed a file";
    EXPECT_EQ(intakeWithin(pending), MakePhotoEntry(m_photoPath, 5, 4) + '\n');
}

} // namespace
} // namespace morvel
