// The decode memory limit: one budget for every decoding thread.
#include "picture/DecodeMemory.h"
#include "files/PictureError.h"
#include "index/OrderedDecoder.h"
#include "picture/BmpBytes.h"
#include "picture/PictureFile.h"
#include "picture/PictureTestFolder.h"
#include "support/TestPhotos.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

using namespace morvel::test;

// Checks that decoding stays within one process-wide memory budget, through the limit and the
// recorded peak that all decodes share. A scoped guard sets the limit and clears the peak, the
// pictures are then read, and the peak is compared with the limit while the guard still lives. One
// test reads single files just above or well below the limit; the other runs several decodes at
// once through an ordered decoder.
constexpr int64_t kMegabyte = 1024 * 1024;

// Sets the limit for one test and puts the default back.
class DecodeMemoryLimitFor {
public:
    explicit DecodeMemoryLimitFor(int64_t bytes) {
        SetDecodeMemoryLimit(bytes);
        ResetDecodeMemoryPeak();
    }
    // Restores the default rather than the limit found on entry, so nesting two guards would end
    // the outer limit early.
    ~DecodeMemoryLimitFor() { SetDecodeMemoryLimit(kDefaultDecodeMemoryBytes); }
    // A copy's destructor would put the default back while the first guard was still in use.
    DecodeMemoryLimitFor(const DecodeMemoryLimitFor&) = delete;
    DecodeMemoryLimitFor& operator=(const DecodeMemoryLimitFor&) = delete;
};

QImage Flat(int width, int height) {
    QImage flat(width, height, QImage::Format_RGB32);
    flat.fill(qRgb(90, 120, 150));
    return flat;
}

TEST(DecodeMemoryTest, PhotosNeedingMoreThanTheLimitAreSkippedAtIntakeAndRefusedNamingIt) {
    PictureTestFolder folder;
    struct Case {
        const char* name;
        const char* fileName;
        // 2048 x 2048 coefficients of 2 bytes are exactly 8 * kMegabyte, so the row buffers alone
        // push the progressive case over the limit.
        JpegOptions jpeg;    // for .jpg files
        const char* refusal; // nullptr: it fits and decodes
    };
    const Case cases[] = {
        // 4000 x 4000 at 8 bits a pixel: 16 MB.
        {"palette bitmap", "runs.bmp", {}, "The picture needs 16 MB of memory to decode"},
        // 2048 x 2048 grey: 8 MB of coefficients kept while the scans come in, and row buffers.
        {"progressive JPEG",
         "progressive.jpg",
         {.progressive = true, .greyscale = true},
         "The picture needs 9 MB of memory to decode"},
        // Decoded row by row: a few hundred kilobytes.
        {"baseline JPEG", "baseline.jpg", {.greyscale = true}, nullptr},
    };
    for (const Case& c : cases) {
        const std::string path = folder.path(c.fileName);
        if (PictureTypeOf(path) == PictureType::Bmp) {
            WriteBytes(path, LongRunRle8File(4000, 4000));
        } else {
            WriteTestJpeg(path, Flat(2048, 2048), c.jpeg);
        }
        // Made anew in each round, so no case sees the peak of the one before.
        const DecodeMemoryLimitFor limit(8 * kMegabyte);
        if (!c.refusal) {
            EXPECT_EQ(ReadPictureSize(path), QSize(2048, 2048)) << c.name;
            EXPECT_EQ(LoadPictureSampled(path, 16, 16).size(), QSize(16, 16)) << c.name;
            EXPECT_LE(DecodeMemoryPeak(), 8 * kMegabyte) << c.name;
            continue;
        }
        EXPECT_EQ(ReadPictureSize(path), std::nullopt) << c.name;
        try {
            // The result would be only 16 x 16: the refusal depends on what decoding needs, not on
            // the size asked for.
            LoadPictureSampled(path, 16, 16);
            ADD_FAILURE() << c.name << ": decoded";
        } catch (const PictureError& error) {
            EXPECT_NE(std::string(error.what())
                          .find("\"" + path + "\". " + c.refusal +
                                ", more than the 8 MB set aside for decoding."),
                      std::string::npos)
                << error.what();
        }
        // The refusal has to come before any memory is counted.
        EXPECT_EQ(DecodeMemoryPeak(), 0) << c.name;
    }
}

TEST(DecodeMemoryTest, DecodingThreadsTogetherNeverHoldMoreThanTheLimit) {
    PictureTestFolder folder;
    const std::string path = folder.path("runs.bmp");
    WriteBytes(path, LongRunRle8File(4000, 4000)); // 16 MB to decode
    const DecodeMemoryLimitFor limit(40 * kMegabyte);
    std::vector<DecodeJob> jobs(8, DecodeJob{path, 20, 20, {}});
    OrderedDecoder decoder(std::move(jobs), 4, 8);
    for (size_t i = 0; i < 8; ++i) {
        // A job that finds the budget taken must wait, not fail, for every picture to arrive.
        EXPECT_EQ(decoder.take(i).size(), QSize(20, 20));
    }
    // Two decodes take 32,000,000 of 41,943,040 bytes; a third would make 48,000,000.
    EXPECT_LE(DecodeMemoryPeak(), 40 * kMegabyte);
    // Shows that decodes were counted at all, since a peak stuck at 0 would pass the check above.
    EXPECT_GE(DecodeMemoryPeak(), 16 * 1000 * 1000);
}

} // namespace
} // namespace morvel
