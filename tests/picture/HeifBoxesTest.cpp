// The walk over HEIF boxes finds what decoding will hold from the HEVC parameter sets and a
// grid's tiles, whatever the "ispe" boxes say: files of boxes made here, with parameter sets of
// chosen sizes.
#include "picture/HeifBoxes.h"
#include "picture/HeifBytes.h"
#include "picture/PictureTestFolder.h"
#include "support/TestPhotos.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace morvel {
namespace {

using namespace morvel::test;

// Bits written most significant first, with HEVC's exp-Golomb numbers.
class BitWriter {
public:
    void bits(uint64_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            m_bits.push_back(i < 64 && ((value >> i) & 1) != 0); // bits above 63 are zeros
        }
    }
    void golomb(uint64_t value) {
        int length = 0;
        while ((value + 1) >> (length + 1)) {
            ++length;
        }
        bits(0, length);
        bits(value + 1, length + 1);
    }
    std::string bytes() const {
        std::string out((m_bits.size() + 8) / 8, '\0');
        for (size_t i = 0; i < m_bits.size(); ++i) {
            out[i / 8] = char(out[i / 8] | (m_bits[i] ? 0x80 >> (i % 8) : 0));
        }
        out[m_bits.size() / 8] = char(out[m_bits.size() / 8] | (0x80 >> (m_bits.size() % 8)));
        return out;
    }

private:
    std::vector<bool> m_bits;
};

// A sequence parameter set NAL unit of a width x height picture (profile and level left zero,
// with the emulation prevention bytes their zeros need).
std::string SpsNal(int width, int height) {
    BitWriter sps;
    sps.bits(0, 4); // video parameter set
    sps.bits(0, 3); // one sub-layer
    sps.bits(1, 1);
    sps.bits(0, 96); // profile, tier and level
    sps.golomb(0);   // this set's number
    sps.golomb(1);   // 4:2:0
    sps.golomb(uint64_t(width));
    sps.golomb(uint64_t(height));
    std::string nal = std::string("\x42\x01", 2); // NAL type 33
    int zeros = 0;
    for (const char byte : sps.bytes()) {
        if (zeros == 2 && uint8_t(byte) <= 3) {
            nal.push_back('\x03');
            zeros = 0;
        }
        nal.push_back(byte);
        zeros = byte == 0 ? zeros + 1 : 0;
    }
    return nal;
}

std::string HvcC(int width, int height) {
    const std::string nal = SpsNal(width, height);
    std::string config(22, '\0');
    config[21] = '\x03'; // 4-byte NAL unit lengths
    return Box("hvcC", config + '\x01' + '\x21' + BigEndian(1, 2) + BigEndian(nal.size(), 2) + nal);
}

// The primary item: one HEVC picture, or one made of item 2 (its "dimg" inputs).
enum class Primary { Coded, Grid, Overlay, Identity };

struct Picture {
    Primary primary;
    int width; // a grid's or an overlay's canvas
    int height;
    int tileCount;  // dimg references (all to item 2)
    int codedWidth; // the tile's (or picture's) parameter set in hvcC
    int codedHeight;
    int inBandWidth = 0; // a parameter set in the picture data too, when not 0
    int inBandHeight = 0;
    uint32_t firstInput = 2; // what the dimg references name: 1 makes the primary its own input
    bool thumbnail = false;  // item 2 is the primary's thumbnail too
    // The primary's data length in "iloc" when not 0; the file is padded out past it, sparsely.
    uint32_t primaryBytes = 0;
};

const char* PrimaryType(Primary primary) {
    switch (primary) {
    case Primary::Grid:
        return "grid";
    case Primary::Overlay:
        return "iovl";
    case Primary::Identity:
        return "iden";
    case Primary::Coded:
        break;
    }
    return "hvc1";
}

// The primary item's data: a grid's or an overlay's canvas, or the coded picture.
std::string PrimaryData(const Picture& picture, const std::string& codedData) {
    const std::string canvas =
        BigEndian(uint64_t(picture.width), 2) + BigEndian(uint64_t(picture.height), 2);
    switch (picture.primary) {
    case Primary::Grid:
        return std::string("\0\0\0\0", 4) + canvas;
    case Primary::Overlay: {
        std::string offsets;
        for (int i = 0; i < picture.tileCount; ++i) {
            offsets += BigEndian(0, 4);
        }
        return std::string(2 + 8, '\0') + canvas + offsets; // after the fill colour
    }
    case Primary::Identity:
        return "";
    case Primary::Coded:
        break;
    }
    return codedData;
}

// ftyp, meta (pitm, iinf, iloc, iref, iprp) and the items' data after it: item 1 the primary,
// item 2 the picture it is made of.
std::string HeifFile(const Picture& picture) {
    const std::string ftyp = Box("ftyp", std::string("heic") + BigEndian(0, 4) + "mif1heic");
    std::string codedData = BigEndian(2, 4) + "\x26\x01"; // a slice NAL unit
    if (picture.inBandWidth > 0) {
        const std::string nal = SpsNal(picture.inBandWidth, picture.inBandHeight);
        codedData = BigEndian(nal.size(), 4) + nal + codedData;
    }
    const std::string primaryData = PrimaryData(picture, codedData);
    const auto meta = [&](uint32_t dataAt) {
        const auto entry = [](int id, const char* type) {
            return Box("infe", std::string("\x02\0\0\0", 4) + BigEndian(uint64_t(id), 2) +
                                   BigEndian(0, 2) + type + std::string(1, '\0'));
        };
        std::string iinf = FullBox(
            "iinf", BigEndian(2, 2) + entry(1, PrimaryType(picture.primary)) + entry(2, "hvc1"));
        const auto location = [](int id, uint32_t offset, size_t length) {
            return BigEndian(uint64_t(id), 2) + BigEndian(0, 2) + BigEndian(1, 2) +
                   BigEndian(offset, 4) + BigEndian(length, 4);
        };
        const std::string iloc = FullBox(
            "iloc",
            std::string("\x44\x00", 2) + BigEndian(2, 2) +
                location(1, dataAt,
                         picture.primaryBytes > 0 ? picture.primaryBytes : primaryData.size()) +
                location(2, dataAt + uint32_t(primaryData.size()), codedData.size()));
        std::string references;
        for (int i = 0; i < picture.tileCount; ++i) {
            references += BigEndian(i == 0 ? picture.firstInput : 2, 2);
        }
        std::string iref =
            Box("dimg", BigEndian(1, 2) + BigEndian(uint64_t(picture.tileCount), 2) + references);
        if (picture.thumbnail) {
            iref += Box("thmb", BigEndian(2, 2) + BigEndian(1, 2) + BigEndian(1, 2));
        }
        iref = FullBox("iref", iref);
        const int codedItem = picture.primary == Primary::Coded ? 1 : 2;
        const std::string ipco = Box("ipco", HvcC(picture.codedWidth, picture.codedHeight));
        const std::string ipma =
            FullBox("ipma", BigEndian(1, 4) + BigEndian(uint64_t(codedItem), 2) + '\x01' + '\x81');
        return FullBox("meta", FullBox("pitm", BigEndian(1, 2)) + iinf + iloc + iref +
                                   Box("iprp", ipco + ipma));
    };
    const size_t metaBytes = meta(0).size();
    return ftyp + meta(uint32_t(ftyp.size() + metaBytes)) + primaryData + codedData;
}

struct LayoutCase {
    const char* name;
    Picture picture;
    int64_t codedPixels;
};

const LayoutCase kLayouts[] = {
    {"one picture counts its parameter set's size",
     {Primary::Coded, 0, 0, 0, 4000, 3000},
     12000000},
    {"a parameter set in the data larger than the configuration's counts",
     {Primary::Coded, 0, 0, 0, 64, 64, 8192, 8192},
     8192LL * 8192},
    {"a 2 x 2 grid of 512 px tiles counts its canvas",
     {Primary::Grid, 1024, 1024, 4, 512, 512},
     1024 * 1024},
    {"a grid of more tiles than its canvas holds counts its tiles",
     {Primary::Grid, 256, 256, 64, 512, 512},
     64LL * 512 * 512},
    {"an overlay counts its canvas and the pictures laid on it",
     {Primary::Overlay, 20000, 20000, 2, 64, 64},
     20000LL * 20000 + 2 * 64 * 64},
    {"an identity counts the picture it copies", {Primary::Identity, 0, 0, 1, 3000, 2000}, 6000000},
};

class HeifBoxesTest : public ::testing::TestWithParam<LayoutCase> {};

std::optional<HeifLayout> LayoutOf(const Picture& picture) {
    PictureTestFolder folder;
    const std::string path = folder.path("boxes.heic");
    const std::string bytes = HeifFile(picture);
    WriteBytes(path, bytes);
    const auto fileBytes = std::filesystem::file_size(path) + picture.primaryBytes;
    std::filesystem::resize_file(path, fileBytes);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return std::nullopt;
    }
    std::optional<HeifLayout> layout = ReadHeifLayout(file, int64_t(fileBytes));
    std::fclose(file);
    return layout;
}

TEST(HeifBoxesTest, CountsTheThumbnailsOwnCodedPixels) {
    // The thumbnail item has no configuration box: its size is the parameter set in its data.
    Picture picture{Primary::Coded, 0, 0, 0, 64, 64, 4000, 3000};
    picture.thumbnail = true;
    const std::optional<HeifLayout> layout = LayoutOf(picture);
    ASSERT_TRUE(layout.has_value());
    ASSERT_EQ(layout->thumbnailPixels.count(2), 1U);
    EXPECT_EQ(layout->thumbnailPixels.at(2), 4000 * 3000);
}

TEST(HeifBoxesTest, RefusesPictureDataLargerThanAPhotosCanBe) {
    for (const uint32_t megabytes : {256U, 257U}) {
        Picture picture{Primary::Coded, 0, 0, 0, 4000, 3000};
        picture.primaryBytes = megabytes * 1024 * 1024;
        const std::optional<HeifLayout> layout = LayoutOf(picture);
        ASSERT_TRUE(layout.has_value());
        EXPECT_EQ(layout->dataBytes, int64_t(picture.primaryBytes));
        EXPECT_EQ(layout->refusal, megabytes == 256
                                       ? ""
                                       : "Its picture data of 257 MB is larger than the 256 MB a "
                                         "photo's can need.");
    }
}

TEST(HeifBoxesTest, RefusesPicturesMadeOfThemselves) {
    for (const Primary primary : {Primary::Grid, Primary::Overlay, Primary::Identity}) {
        Picture picture{primary, 64, 64, 1, 64, 64};
        picture.firstInput = 1;
        const std::optional<HeifLayout> layout = LayoutOf(picture);
        ASSERT_TRUE(layout.has_value()) << PrimaryType(primary);
        EXPECT_NE(layout->refusal, "") << PrimaryType(primary);
    }
}

TEST_P(HeifBoxesTest, CountsTheCodedPixels) {
    const std::optional<HeifLayout> layout = LayoutOf(GetParam().picture);
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->refusal, "");
    EXPECT_EQ(layout->codedPixels, GetParam().codedPixels);
    EXPECT_GT(layout->dataBytes, 0);
    EXPECT_LE(layout->dataBytes, int64_t(HeifFile(GetParam().picture).size()));
}

INSTANTIATE_TEST_SUITE_P(Files, HeifBoxesTest, ::testing::ValuesIn(kLayouts), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
});

} // namespace
} // namespace morvel
