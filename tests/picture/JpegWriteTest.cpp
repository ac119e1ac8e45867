/*
 * Saves generated pictures with WriteJpeg and checks the outcome on disk: marker bytes, size,
 * decoded pixels, permissions and folder listing. The successful saves cover sizes, pixel formats,
 * links and odd file names. The failing ones go through ErrorOf, which turns the exception into
 * text to compare, and then check what is left in the folder. JpegFailedSaveTest first saves a
 * good file and remembers its bytes, so that a refused or broken second save can be shown to have
 * changed nothing.
 */
#include "files/PictureError.h"
#include "picture/JpegBytes.h"
#include "picture/JpegCodec.h"
#include "picture/PictureTestFolder.h"
#include "support/TestPhotos.h"

#include "support/FileSizeLimit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morvel {
namespace {

using namespace morvel::test;

// The second byte of a JPEG marker, after 0xFF. SOF0 starts a baseline frame, SOF1 extended
// sequential, SOF2 progressive and SOF9 arithmetic-coded sequential.
constexpr unsigned char kSof0 = 0xC0;
constexpr unsigned char kSof1 = 0xC1;
constexpr unsigned char kSof2 = 0xC2;
constexpr unsigned char kSof9 = 0xC9;
constexpr unsigned char kApp0 = 0xE0;

// A call that throws nothing is recorded as a failure here and yields an empty string, so the test
// goes on. Exceptions of other types pass through to GoogleTest.
template <typename Call> std::string ErrorOf(Call&& call) {
    try {
        call();
    } catch (const PictureError& error) {
        return error.what();
    }
    ADD_FAILURE() << "no PictureError";
    return {};
}

struct SizeCase {
    const char* name;
    int width;
    int height;
};

class JpegWriteSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(JpegWriteSizeTest, WrittenFileDecodesToExactlyThatSize) {
    PictureTestFolder folder;
    const std::string path = folder.path("index.jpg");
    WriteJpeg(MakePattern(GetParam().width, GetParam().height), path, 90);
    // The header's size and the decoded size are checked separately, since either could be wrong
    // alone.
    EXPECT_EQ(ReadJpegSize(path), QSize(GetParam().width, GetParam().height));
    EXPECT_EQ(DecodeJpeg(path).size(), QSize(GetParam().width, GetParam().height));
}

// Except for the 600 and the single pixel's row, sides are chosen off the 8-pixel block grid: 17
// is two blocks and one pixel, so the padding of the last block must not show in the size.
INSTANTIATE_TEST_SUITE_P(Sizes, JpegWriteSizeTest,
                         ::testing::Values(SizeCase{"onePixel", 1, 1}, SizeCase{"odd", 17, 9},
                                           SizeCase{"labelExample", 600, 413},
                                           SizeCase{"oneRow", 300, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JpegWriteTest, FileIsBaselineJfifInColour) {
    PictureTestFolder folder;
    const std::string path = folder.path("index.jpg");
    WriteJpeg(MakePattern(40, 30), path, 75);
    const std::string bytes = ReadBytes(path);
    ASSERT_EQ(bytes.substr(0, 2), "\xFF\xD8");
    const size_t app0 = FindMarker(bytes, kApp0);
    // The start-of-image marker fills offsets 0 and 1, so a segment at 2 follows it directly.
    ASSERT_EQ(app0, 2u) << "JFIF segment first";
    // Two marker bytes and two length bytes come before the identifier. The explicit length 5
    // keeps its closing zero byte in the string.
    EXPECT_EQ(bytes.substr(app0 + 4, 5), std::string("JFIF\0", 5));
    const size_t sof0 = FindMarker(bytes, kSof0);
    ASSERT_NE(sof0, std::string::npos) << "baseline frame header";
    // The component count follows marker (2), length (2), precision (1), height (2) and width (2):
    // offset 9.
    EXPECT_EQ(bytes[sof0 + 9], 3) << "three colour components";
    for (unsigned char other : {kSof1, kSof2, kSof9}) {
        EXPECT_EQ(FindMarker(bytes, other), std::string::npos) << "frame type " << int(other);
    }
}

TEST(JpegWriteTest, ColoursSurviveAndQualityMatters) {
    PictureTestFolder folder;
    const QImage picture = MakePattern(64, 48, 9);
    WriteJpeg(picture, folder.path("low.jpg"), 1);
    WriteJpeg(picture, folder.path("high.jpg"), 100);
    // The same picture at both ends of the quality scale: equal sizes would mean the setting never
    // reached the encoder.
    EXPECT_LT(ReadBytes(folder.path("low.jpg")).size(), ReadBytes(folder.path("high.jpg")).size());
    const QImage high = DecodeJpeg(folder.path("high.jpg"));
    // The red and green gradients are smooth: at quality 100 they come back within a few steps.
    const QRgb expected = picture.pixel(40, 30);
    const QRgb actual = high.pixel(40, 30);
    EXPECT_NEAR(qRed(actual), qRed(expected), 6);
    EXPECT_NEAR(qGreen(actual), qGreen(expected), 6);
}

TEST(JpegWriteTest, OtherImageFormatsAreWrittenToo) {
    PictureTestFolder folder;
    const std::string path = folder.path("index.jpg");
    // Three bytes a pixel, so a row holds 30 bytes of pixels and is padded to 32; code that
    // assumes four-byte pixels or unpadded rows would go wrong here.
    QImage rgb888(10, 6, QImage::Format_RGB888);
    rgb888.fill(QColor(0, 0, 255));
    WriteJpeg(rgb888, path, 95);
    const QRgb centre = DecodeJpeg(path).pixel(5, 3);
    // Pure blue exposes swapped channels: with red and blue exchanged, both limits fail.
    EXPECT_LT(qRed(centre), 10);
    EXPECT_GT(qBlue(centre), 240);
}

TEST(JpegWriteTest, ReplacesAnExistingFileAndKeepsItsPermissions) {
    PictureTestFolder folder;
    const std::string path = folder.path("index.jpg");
    WriteJpeg(MakePattern(10, 10), path, 90);
    // Under the common umask 022 a newly created file would get 0644, so 0640 has to come from the
    // replaced file.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    WriteJpeg(MakePattern(30, 20), path, 90);
    EXPECT_EQ(ReadJpegSize(path), QSize(30, 20));
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    // The mask drops the file type bits and keeps permissions, set-id and sticky bits.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"index.jpg"});
}

TEST(JpegWriteTest, WritesThroughASymbolicLinkAndKeepsTheLink) {
    PictureTestFolder folder;
    const std::string target = folder.path("real.jpg");
    const std::string link = folder.path("link.jpg");
    WriteJpeg(MakePattern(10, 10), target, 90);
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    WriteJpeg(MakePattern(12, 8), link, 90);
    struct stat status {};
    // lstat examines the link itself, where stat would follow it. A save that replaced the link
    // would leave a regular file here and the old 10 x 10 picture in the target.
    ASSERT_EQ(lstat(link.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ(ReadJpegSize(target), QSize(12, 8));
}

TEST(JpegWriteTest, FileNameThatIsNotUtf8IsWrittenUnderThatName) {
    PictureTestFolder folder;
    // 0xB3 is a UTF-8 continuation byte with no lead byte before it, so a detour through Unicode
    // text could not keep this name.
    const std::string path = folder.path("indeks-\xB3\xF3\xBF.jpg"); // Windows-1250 letters
    WriteJpeg(MakePattern(5, 4), path, 90);
    EXPECT_EQ(ReadJpegSize(path), QSize(5, 4));
    EXPECT_EQ(folder.entries().size(), 1u);
}

// A failed save must leave the previous file as it was and nothing else in the folder.
class JpegFailedSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteJpeg(MakePattern(20, 10), m_path, 90);
        m_before = ReadBytes(m_path);
    }
    // Comparing the whole listing also catches a leftover partial file.
    void expectPreviousFileIntact() {
        EXPECT_EQ(ReadBytes(m_path), m_before);
        EXPECT_EQ(m_folder.entries(), std::vector<std::string>{"index.jpg"});
    }

    // Must stay declared before m_path, whose initialiser calls it: members are initialised in
    // order of declaration.
    PictureTestFolder m_folder;
    const std::string m_path = m_folder.path("index.jpg");
    std::string m_before;
};

TEST_F(JpegFailedSaveTest, DiskFullHalfwayLeavesThePreviousFile) {
    const QImage large = MakePattern(400, 300);
    std::string error;
    {
        // A cap on file size stands in for a full disk: the picture needs more than 4096 bytes at
        // quality 100, so writing breaks off partway with EFBIG, the "File too large" below.
        test::FileSizeLimit limit(4096);
        error = ErrorOf([&] { WriteJpeg(large, m_path, 100); });
    }
    EXPECT_EQ(error, "Cannot create file \"" + m_path + "\". File too large");
    expectPreviousFileIntact();
}

TEST_F(JpegFailedSaveTest, PictureOverTheJpegSideLimitIsRefusedUpFront) {
    // One pixel over libjpeg's limit of 65500. The pixels stay uninitialised, as the size alone
    // decides.
    const std::string error =
        ErrorOf([&] { WriteJpeg(QImage(65501, 2, QImage::Format_RGB32), m_path, 90); });
    EXPECT_EQ(error, "Cannot create file \"" + m_path +
                         "\". The picture is 65501 x 2 pixels; a JPEG file holds at most 65500 "
                         "pixels on a side.");
    expectPreviousFileIntact();
}

TEST_F(JpegFailedSaveTest, NullPictureIsRefused) {
    EXPECT_EQ(ErrorOf([&] { WriteJpeg(QImage(), m_path, 90); }),
              "Cannot create file \"" + m_path + "\". The picture is empty.");
    expectPreviousFileIntact();
}

TEST(JpegWriteTest, SideOfExactly65500IsNotRefusedForItsSize) {
    PictureTestFolder folder;
    const std::string path = folder.path("wide.jpg");
    // The largest side allowed, one row high to keep it near 256 KB. It is filled because, unlike
    // the refused picture, it is encoded.
    QImage wide(65500, 1, QImage::Format_RGB32);
    wide.fill(Qt::gray);
    WriteJpeg(wide, path, 50);
    EXPECT_EQ(ReadJpegSize(path), QSize(65500, 1));
}

TEST(JpegWriteTest, TargetThatIsAFolderFailsAndLeavesNoTemporaryFile) {
    PictureTestFolder folder;
    const std::string path = folder.path("index.jpg");
    // A folder already holds the target's name, so no file can take its place.
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    const std::string error = ErrorOf([&] { WriteJpeg(MakePattern(8, 8), path, 90); });
    // rfind from position 0 tests for a prefix, leaving the system's reason open.
    EXPECT_EQ(error.rfind("Cannot create file \"" + path + "\". ", 0), 0u) << error;
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"index.jpg"});
}

TEST(JpegWriteTest, MissingFolderIsNamedInTheError) {
    PictureTestFolder folder;
    const std::string path = folder.path("absent/index.jpg");
    EXPECT_EQ(ErrorOf([&] { WriteJpeg(MakePattern(8, 8), path, 90); }),
              "Cannot create file \"" + path + "\". No such file or directory");
    // Neither the absent folder nor a stray file may have been created.
    EXPECT_TRUE(folder.entries().empty());
}

} // namespace
} // namespace morvel
