// Crafted PNG, GIF, TIFF and WebP files that once cost seconds to minutes of decoding or
// gigabytes of memory: each is taken in or left out at intake as a full decode treats it, with
// the reason named, and its decode holds no more memory than the bound, as the decode memory
// limit counts it.
#include "files/PictureError.h"
#include "picture/DecodeMemory.h"
#include "picture/FormatBytes.h"
#include "picture/HeifBytes.h"
#include "picture/LibraryMessages.h"
#include "picture/PictureFile.h"
#include "picture/PictureTestFolder.h"
#include "picture/PngChunks.h"
#include "picture/WebPChunks.h"
#include "support/TestNames.h"
#include "support/TestPhotos.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

namespace morvel {
namespace {

using namespace morvel::test;

constexpr int64_t kMegabyte = 1024 * 1024;

PhotoOptions AllFormats() {
    PhotoOptions options;
    options.allFormats = true;
    return options;
}

struct FormatHostileCase {
    const char* name;
    const char* fileName;
    std::function<std::string()> bytes;
    int64_t decodeMemory; // the limit the case runs under
    bool takenIn;         // intake reads a size for it
    const char* refusal;  // the start of the reason after the file's name; nullptr: it decodes
    int64_t memoryBound;  // most decode memory held at once
};

const FormatHostileCase kFormatHostileFiles[] = {
    {"PNG with 40 iTXt chunks of 4 MB each", "itxt.png",
     [] { return PngWithTextChunks(32, 32, "iTXt", 40, 4 * 1000 * 1000); },
     kDefaultDecodeMemoryBytes, true, nullptr, kMegabyte},
    {"PNG with 1000 empty zTXt chunks", "ztxt.png",
     [] { return PngWithTextChunks(32, 32, "zTXt", 1000, 0); }, kDefaultDecodeMemoryBytes, true,
     nullptr, kMegabyte},
    {"1-bit PNG over Qt's pixel limit", "one-bit.png", [] { return OneBitPng(16385, 16385); },
     kDefaultDecodeMemoryBytes, false,
     "Its picture of 16385 x 16385 pixels is larger than the 268435456 pixels Qt's readers take "
     "in.",
     0},
    // Sides whose product does not fit 64 signed bits.
    {"interlaced PNG of 4294967295 x 4294967295", "interlaced-sides.png",
     [] { return InterlacedPngHeader(UINT32_MAX, UINT32_MAX); }, kDefaultDecodeMemoryBytes, false,
     "It is an interlaced PNG of 4294967295 x 4294967295 pixels;", 0},
    {"PNG cut short in its picture data", "cut.png",
     [] {
         const std::string whole = PngWithTextChunks(32, 32, "zTXt", 0, 0);
         return whole.substr(0, whole.find("IDAT") + 10);
     },
     kDefaultDecodeMemoryBytes, false, "The file ends in the middle of its IDAT chunk.", 0},
    {"PNG whose picture data does not match its CRC", "crc.png",
     [] {
         std::string bytes = PngWithTextChunks(32, 32, "zTXt", 0, 0);
         bytes[bytes.find("IDAT") + 6] ^= 0x10;
         return bytes;
     },
     kDefaultDecodeMemoryBytes, false, "Its IDAT chunk is damaged: its CRC does not match.", 0},
    // Qt gives the picture's size for so large a screen, then draws the whole screen.
    {"GIF of a 100 x 100 picture on a 16000 x 16000 screen", "screen.gif",
     [] { return GifWithScreen(16000, 16000, 100, 100); }, kDefaultDecodeMemoryBytes, false,
     "Its picture is not the size its header gives.", 0},
    // A 2000 x 2000 screen is the picture Qt gives (at most 31 MB): its canvas (15 MB) is
    // counted as well.
    {"GIF whose screen canvas is counted with the picture", "canvas.gif",
     [] { return GifWithScreen(2000, 2000, 100, 100); }, 40 * kMegabyte, false,
     "The picture needs ", 0},
    {"GIF of a picture on a screen of its own size", "plain.gif",
     [] { return GifWithScreen(100, 100, 100, 100); }, 16 * kMegabyte, true, nullptr, kMegabyte},
    {"TIFF of 64 samples a pixel", "samples.tif",
     [] { return TiffWithSamples(64, 64, 64, 8, true); }, kDefaultDecodeMemoryBytes, false,
     "Its pixels have 64 samples, more than the 5 of a photo.", 0},
    {"TIFF of 64 bits a sample", "bits.tif", [] { return TiffWithSamples(64, 64, 1, 64, true); },
     kDefaultDecodeMemoryBytes, false, "Its samples have 64 bits, more than the 32 of a photo.", 0},
    // One deflated strip of 2000 x 2000 RGBA (16 MB) that libtiff holds whole besides the
    // 16 MB picture.
    {"TIFF whose one strip is counted with the picture", "strip.tif",
     [] { return TiffWithSamples(2000, 2000, 4, 8, true); }, 24 * kMegabyte, false,
     "The picture needs ", 0},
    {"TIFF of a photo's layout", "rgb.tif", [] { return TiffWithSamples(64, 64, 3, 8, true); },
     kDefaultDecodeMemoryBytes, true, nullptr, kMegabyte},
    {"WebP followed by 32 MB of zeros", "zeros.webp",
     [] { return WebPWithTrailingZeros(MakePattern(10, 10), 32 * 1000 * 1000); },
     kDefaultDecodeMemoryBytes, true, nullptr, kMegabyte},
    // 512 x 512 coded (3.5 MB decoded) under boxes that claim 16 x 16 (3.5 KB).
    {"AVIF whose ispe box claims less than its coded picture", "false-ispe.avif",
     [] { return AvifWithFalseIspe(512, 512, 16, 16); }, 2 * kMegabyte, false,
     "The picture needs 4 MB of memory to decode, more than the 2 MB set aside", 0},
    {"AVIF whose coded picture is far larger than its ispe box says", "far-larger.avif",
     [] { return AvifWithFalseIspe(1280, 1024, 16, 16); }, kDefaultDecodeMemoryBytes, false,
     "Its coded picture of 1310720 pixels is far larger than the 16 x 16 its boxes give.", 0},
    {"AVIF with a colour profile over 16 MB", "profile.avif",
     [] { return AvifWithProfile(16 * 1024 * 1024 + 1); }, kDefaultDecodeMemoryBytes, false,
     "Its colour profile of 17 MB is larger than the 16 MB a profile can need.", 0},
    {"AVIF with a small colour profile", "small-profile.avif", [] { return AvifWithProfile(1000); },
     kDefaultDecodeMemoryBytes, true, nullptr, kMegabyte},
    // 2.7 KB: 1024 references to one 640 x 480 tile make a 20480 x 15360 picture.
    {"HEIC grid of 32 x 32 tiles", "grid-32.heic",
     [] { return HeicGridOfTile(ReadBytes(TestDataPath("flat-640x480-by-heif-enc.heic")), 32); },
     kDefaultDecodeMemoryBytes, false,
     "The picture needs 4201 MB of memory to decode, more than the 1024 MB set aside", 0},
    {"HEIC grid of 2 x 2 tiles", "grid-2.heic",
     [] { return HeicGridOfTile(ReadBytes(TestDataPath("flat-640x480-by-heif-enc.heic")), 2); },
     kDefaultDecodeMemoryBytes, true, nullptr, 32 * kMegabyte},
};

class FormatHostileTest : public ::testing::TestWithParam<FormatHostileCase> {
protected:
    void TearDown() override { SetDecodeMemoryLimit(kDefaultDecodeMemoryBytes); }
};

TEST_P(FormatHostileTest, IntakeAgreesWithDecodingAndMemoryStaysBounded) {
    const FormatHostileCase& hostile = GetParam();
    PictureTestFolder folder;
    const std::string path = folder.path(hostile.fileName);
    WriteBytes(path, hostile.bytes());
    SetDecodeMemoryLimit(hostile.decodeMemory);
    const HeaderRead header = ReadPhotoHeader(path, AllFormats());
    EXPECT_EQ(header.header.has_value(), hostile.takenIn) << header.refusal.reason;

    ResetDecodeMemoryPeak();
    std::string error;
    try {
        const QImage sampled = LoadPictureSampled(path, 16, 16, AllFormats());
        EXPECT_EQ(sampled.size(), QSize(16, 16));
    } catch (const PictureError& refused) {
        error = refused.what();
    }
    if (hostile.refusal) {
        EXPECT_EQ(error.rfind("Cannot read ", 0), 0u) << error;
        EXPECT_NE(error.find("\"" + path + "\". " + hostile.refusal), std::string::npos) << error;
        EXPECT_EQ(header.refusal.reason.rfind(hostile.refusal, 0), 0u) << header.refusal.reason;
    } else {
        EXPECT_EQ(error, "");
        EXPECT_GT(DecodeMemoryPeak(), 0) << "the decode held no memory in the limit";
    }
    EXPECT_LE(DecodeMemoryPeak(), hostile.memoryBound);
}

INSTANTIATE_TEST_SUITE_P(Files, FormatHostileTest, ::testing::ValuesIn(kFormatHostileFiles),
                         [](const auto& info) { return test::TestNameOf(info.param.name); });

int64_t PiecesBytes(const std::vector<FilePiece>& pieces) {
    int64_t bytes = 0;
    for (const FilePiece& piece : pieces) {
        bytes += piece.bytes.isEmpty() ? piece.length : piece.bytes.size();
    }
    return bytes;
}

// What the readers are handed: the file without what they need not read, however much of it
// there is.
TEST(FormatPiecesTest, ReadersAreHandedOnlyThePicture) {
    PictureTestFolder folder;
    const std::string plainPng = PngWithTextChunks(32, 32, "zTXt", 0, 0);
    const std::string textPng = PngWithTextChunks(32, 32, "zTXt", 200, 1000);
    const std::string plainWebP = WebPWithTrailingZeros(MakePattern(10, 10), 0);
    const std::string paddedWebP = WebPWithTrailingZeros(MakePattern(10, 10), 1000 * 1000);
    // The RIFF size reaches over what follows the picture: 125,000 empty chunks, or a chunk
    // whose size reaches past the file's end.
    const auto coveredByRiff = [](std::string webp) {
        const auto riffSize = uint32_t(webp.size() - 8);
        for (size_t i = 0; i < 4; ++i) {
            webp[4 + i] = char((riffSize >> (8 * i)) & 0xFF);
        }
        return webp;
    };
    const std::string emptyChunksWebP = coveredByRiff(paddedWebP);
    const std::string falseChunkWebP = coveredByRiff(
        plainWebP + "JUNK" + std::string("\xF0\xFF\xFF\x7F", 4) + std::string(1000 * 1000, 'j'));
    const struct {
        std::string bytes;
        int64_t handed;
        bool webp;
    } files[] = {
        {plainPng, int64_t(plainPng.size()), false},
        {textPng, int64_t(plainPng.size()), false},
        {plainPng + std::string(5000, 'x'), int64_t(plainPng.size()), false},
        {paddedWebP, int64_t(plainWebP.size()), true},
        {emptyChunksWebP, int64_t(plainWebP.size()), true},
        // The damaged chunk is handed on for the reader to refuse, but only its first 64 KB.
        {falseChunkWebP, int64_t(plainWebP.size()) + 64 * 1024, true},
    };
    for (const auto& file : files) {
        const std::string path = folder.path("pieces");
        WriteBytes(path, file.bytes);
        std::FILE* opened = std::fopen(path.c_str(), "rb");
        ASSERT_NE(opened, nullptr);
        const auto size = int64_t(file.bytes.size());
        const PngChunkWalk walk = file.webp ? PngChunkWalk{WebPPictureChunks(opened, size), {}}
                                            : WalkPngChunks(opened, size);
        std::fclose(opened);
        EXPECT_EQ(walk.refusal, "");
        EXPECT_EQ(PiecesBytes(walk.pieces), file.handed) << file.bytes.size();
    }
}

// libtiff's complaints about a strip cut short reach the program's handler with the file's name,
// not standard error on their own.
TEST(LibraryMessagesTest, LibtiffMessagesNameTheFileThroughTheHandler) {
    PictureTestFolder folder;
    const std::string path = folder.path("cut-strip.tif");
    const std::string whole = TiffWithSamples(64, 64, 3, 8, false);
    // The directory goes last: cut the strip short by moving the directory over its end.
    std::string cut = whole;
    const size_t stripAt = 8 + 2 * 3;
    cut.erase(stripAt + 100, 64 * 64 * 3 - 100);
    const uint32_t directoryAt = uint32_t(cut.size() - (whole.size() - (stripAt + 64 * 64 * 3)));
    for (size_t i = 0; i < 4; ++i) {
        cut[4 + i] = char((directoryAt >> (8 * i)) & 0xFF);
    }
    WriteBytes(path, cut);
    std::vector<std::pair<std::string, std::string>> messages;
    SetLibraryMessageHandler([&messages](const std::string& file, const std::string& message) {
        messages.emplace_back(file, message);
    });
    try {
        (void)LoadPictureSampled(path, 16, 16, AllFormats());
    } catch (const PictureError&) {
    }
    SetLibraryMessageHandler({});
    ASSERT_FALSE(messages.empty());
    for (const auto& [file, message] : messages) {
        EXPECT_EQ(file, path) << message;
        EXPECT_FALSE(message.empty());
    }
}

} // namespace
} // namespace morvel
