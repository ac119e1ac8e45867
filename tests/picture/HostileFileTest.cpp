// Crafted files that once cost minutes of decoding or gigabytes of memory, or crashed: each is
// taken in or skipped at intake as a full decode will treat it, and its decode holds no more
// memory than the bound, as the decode memory limit counts it.
#include "files/PictureError.h"
#include "picture/BmpBytes.h"
#include "picture/DecodeMemory.h"
#include "picture/JpegBytes.h"
#include "picture/JpegCodec.h"
#include "picture/PictureFile.h"
#include "picture/PictureTestFolder.h"
#include "support/TestNames.h"
#include "support/TestPhotos.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace morvel {
namespace {

using namespace morvel::test;

constexpr int64_t kMegabyte = 1024 * 1024;

std::string ProgressiveFile(const QImage& picture, const JpegOptions& options) {
    PictureTestFolder folder;
    JpegOptions progressive = options;
    progressive.progressive = true;
    WriteTestJpeg(folder.path("made.jpg"), picture, progressive);
    return ReadBytes(folder.path("made.jpg"));
}

// A flat grey 2048 x 2048 progressive file (65536 blocks, a few kilobytes) whose last scan, a
// refinement of every block, is repeated a hundred times past the work budget.
std::string RepeatedScanFile() {
    QImage flat(2048, 2048, QImage::Format_RGB32);
    flat.fill(qRgb(128, 128, 128));
    const int64_t blocks = 256 * 256;
    const int64_t budget = std::max(kJpegMinWorkBlocks, kJpegMaxScansPerBlock * blocks);
    return WithLastScanRepeated(ProgressiveFile(flat, {.greyscale = true}),
                                int(budget / blocks) + 100);
}

// Markers of a 12000 x 12000 colour progressive file (432 MB of coefficients) and no data.
std::string HeaderOnlyProgressiveFile() {
    return WithoutScanData(WithForgedSize(ProgressiveFile(MakePattern(16, 16), {}), 12000, 12000));
}

struct HostileCase {
    const char* name;
    const char* fileName;
    std::function<std::string()> bytes;
    bool takenIn;        // intake reads a size for it
    const char* refusal; // the reason after the file's name; nullptr: it decodes
    int64_t memoryBound; // most decode memory held at once
};

const HostileCase kHostileFiles[] = {
    {"progressive scans repeated past the work budget", "repeated.jpg", RepeatedScanFile, true,
     "Its scans ask for more decoding work than a picture of its size needs", 9 * kMegabyte},
    {"header-only progressive bomb", "bomb.jpg", HeaderOnlyProgressiveFile, false,
     "The file is too short to hold the 12000 x 12000 picture its header claims.", 0},
    {"colour mask with every bit set", "mask.bmp", AllOnesMaskFile, false,
     "A colour mask has every bit set.", 0},
    {"bitmap size overflowing the row arithmetic", "overflow.bmp", OverflowingSizeFile, false,
     "The file ends before its last pixel row.", 0},
    // 6000 x 6000 at 8 bits a pixel (36 MB) from a 300 KB file: held at 8 bits, never whole
    // at 32 bits (144 MB more).
    {"large run-length bitmap", "runs.bmp", [] { return LongRunRle8File(6000, 6000); }, true,
     nullptr, 40 * kMegabyte},
};

class HostileFileTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFileTest, IntakeAgreesWithDecodingAndMemoryStaysBounded) {
    const HostileCase& hostile = GetParam();
    PictureTestFolder folder;
    const std::string path = folder.path(hostile.fileName);
    WriteBytes(path, hostile.bytes());
    EXPECT_EQ(ReadPictureSize(path).has_value(), hostile.takenIn);

    ResetDecodeMemoryPeak();
    std::string error;
    try {
        const QImage sampled = LoadPictureSampled(path, 16, 16);
        EXPECT_EQ(sampled.size(), QSize(16, 16));
    } catch (const PictureError& refused) {
        error = refused.what();
    }
    if (hostile.refusal) {
        EXPECT_EQ(error.rfind("Cannot read ", 0), 0u) << error;
        EXPECT_NE(error.find("\"" + path + "\". " + hostile.refusal), std::string::npos) << error;
    } else {
        EXPECT_EQ(error, "");
        EXPECT_GT(DecodeMemoryPeak(), 0) << "the decode held no memory in the limit";
    }
    EXPECT_LE(DecodeMemoryPeak(), hostile.memoryBound);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFileTest, ::testing::ValuesIn(kHostileFiles),
                         [](const auto& info) { return test::TestNameOf(info.param.name); });

} // namespace
} // namespace morvel
