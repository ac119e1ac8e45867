// morvel-sheet's PNG and BMP output: encoded by Qt's writer into an AtomicFile.
#include "cli/SheetJob.h"
#include "support/FileSizeLimit.h"
#include "support/TestPhotos.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/stat.h>

namespace morvel::cli {
namespace {

// Runs with the output's extension.
class LosslessSheetTest : public ::testing::TestWithParam<const char*> {
protected:
    // A fatal failure here keeps the test body from running without a folder.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    std::string path(const std::string& stem) const {
        return (m_dir.path() + "/").toStdString() + stem + GetParam();
    }

    // Hidden entries are included so that a leftover temporary file with a leading dot is counted
    // too.
    QStringList entries() const {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // The message WriteSheet throws, or "no error", so that a missing exception shows up as a
    // plain text mismatch. The path must have an extension SheetFileFormatOf knows, since its
    // result is dereferenced.
    static std::string errorOf(const QImage& sheet, const std::string& path) {
        try {
            WriteSheet(sheet, path, *SheetFileFormatOf(path), 90);
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return "no error";
    }

    QTemporaryDir m_dir;
};

TEST_P(LosslessSheetTest, ReplacesThePreviousFileWithEveryPixelAndKeepsItsPermissions) {
    const std::string sheetPath = path("sheet");
    // These bytes are no picture, so a sheet that reads back can only be the new one.
    test::WriteBytes(sheetPath, "previous sheet");
    // Set explicitly, so the expected mode does not depend on the umask.
    ASSERT_EQ(chmod(sheetPath.c_str(), 0640), 0);
    const QImage sheet = test::MakePattern(64, 48, 5);
    WriteSheet(sheet, sheetPath, *SheetFileFormatOf(sheetPath), 90);
    EXPECT_EQ(test::FirstDifference(sheet, QImage(QString::fromStdString(sheetPath))), "");
    struct stat status {};
    ASSERT_EQ(stat(sheetPath.c_str(), &status), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(entries().size(), 1) << entries().join(' ').toStdString();
}

TEST_P(LosslessSheetTest, AFullDiskKeepsThePreviousFileAndNamesTheReason) {
    const std::string sheetPath = path("sheet");
    test::WriteBytes(sheetPath, "previous sheet");
    std::string error;
    {
        // The limit lives in its own block, so it is gone before the checks below. It stands in
        // for a full disk: "File too large" is the system's text for EFBIG.
        const test::FileSizeLimit limit(4096);
        error = errorOf(test::MakePattern(400, 300, 7), sheetPath);
    }
    EXPECT_EQ(error, "Cannot create file \"" + sheetPath + "\". File too large");
    EXPECT_EQ(test::ReadBytes(sheetPath), "previous sheet");
    EXPECT_EQ(entries().size(), 1)
        << "a partial file was left: " << entries().join(' ').toStdString();
}

TEST_P(LosslessSheetTest, AMissingFolderIsNamedWithTheSystemsReason) {
    const std::string sheetPath = path("absent/sheet");
    EXPECT_EQ(errorOf(test::MakePattern(8, 8), sheetPath),
              "Cannot create file \"" + sheetPath + "\". No such file or directory");
    // The missing folder must not have been created on the way.
    EXPECT_TRUE(entries().isEmpty());
}

// Test names may not contain a dot, so the suffix skips the first character: ".png" gives "png".
INSTANTIATE_TEST_SUITE_P(Formats, LosslessSheetTest, ::testing::Values(".png", ".bmp"),
                         [](const auto& info) { return std::string(info.param + 1); });

} // namespace
} // namespace morvel::cli
