// PNGs read through libpng give the picture Qt's own reader gives (format, colour table, pixels,
// colour space), for every colour type and depth; libpng's complaints reach the program's
// handler with the file's name and the failure keeps libpng's reason.
#include "picture/PngReader.h"
#include "files/PictureError.h"
#include "picture/FormatBytes.h"
#include "picture/LibraryMessages.h"
#include "picture/PictureFile.h"
#include "picture/PictureTestFolder.h"
#include "support/TestNames.h"
#include "support/TestPhotos.h"

#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <csetjmp>
#include <cstdio>
#include <gtest/gtest.h>
#include <png.h>
#include <vector>

namespace morvel {
namespace {

using namespace morvel::test;

// Which tRNS chunk PngOfKind writes: none, one colour or grey level that turns transparent, or
// alphas for the first half of the palette.
enum class Transparency { None, Colour, PaletteAlpha };
// The colour space chunks that PngOfKind writes ahead of the pixels; with None the file says
// nothing of its colours.
enum class ColourChunk { None, Srgb, Gamma, GammaAndPrimaries, DisplayP3Profile };

// One kind of PNG to write. The tables fill it by position, so the order of the fields matters;
// what a row leaves out keeps its default.
struct PngKind {
    const char* name;
    int colourType;
    int depth;
    bool interlaced = false;
    Transparency transparency = Transparency::None;
    ColourChunk colour = ColourChunk::None;
    int paletteSize = 0; // palette pictures; indices run past it when smaller than 1 << depth
};

// libpng hands over the file in pieces of any length, and each is appended to the vector that
// PngOfKind gave to png_set_write_fn.
void WritePngBytes(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<std::vector<png_byte>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// An error handler of libpng must not return. ADD_FAILURE only records the failure, then the jump
// lands at the setjmp in PngOfKind, which goes on to free the structs.
void StopOnError(png_structp png, png_const_charp message) {
    ADD_FAILURE() << "libpng could not write the test file: " << message;
    png_longjmp(png, 1);
}

// Samples per pixel. Grey and palette pictures both come to 1, as a palette index counts as a
// single sample.
int ChannelsOf(int colourType) {
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        return 1;
    }
}

// Sample bytes that visit every value of the depth across the picture.
std::vector<png_byte> PatternRows(const PngKind& kind, int width, int height, int channels) {
    // PNG packs pixels below 8 bits and starts each row on a new byte, so the bits are rounded up:
    // 23 pixels of 1 bit give (23 + 7) / 8 = 3 bytes, 23 RGB pixels of 16 bits give 138.
    const size_t rowBytes = (size_t(width) * size_t(channels) * size_t(kind.depth) + 7) / 8;
    std::vector<png_byte> rows(rowBytes * size_t(height));
    for (size_t i = 0; i < rows.size(); ++i) {
        // The integer division gives the row number, so each row is shifted by a further 11 and
        // rows do not simply carry on from one another. With 23 bytes a row, byte 23 is (851 + 11)
        // & 0xFF = 94.
        rows[i] = png_byte((i * 37 + i / rowBytes * 11) & 0xFF);
    }
    return rows;
}

// A 23 x 13 PNG of the kind, written by libpng.
std::string PngOfKind(const PngKind& kind) {
    constexpr int kWidth = 23;
    constexpr int kHeight = 13;
    // Built on the first call and shared by the later ones, as the profile is the same for each
    // kind.
    static const std::vector<png_byte> profile = [] {
        const QByteArray icc = QColorSpace(QColorSpace::DisplayP3).iccProfile();
        return std::vector<png_byte>(icc.begin(), icc.end());
    }();
    std::vector<png_byte> file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, StopOnError, nullptr);
    png_infop info = png_create_info_struct(png);
    const int channels = ChannelsOf(kind.colourType);
    std::vector<png_byte> rows = PatternRows(kind, kWidth, kHeight, channels);
    std::vector<png_bytep> rowPointers;
    for (int y = 0; y < kHeight; ++y) {
        // The size of the rows divides by the height without remainder, since PatternRows allots
        // whole rows. The pointers lead into rows, which must not grow from here on.
        rowPointers.push_back(rows.data() + rows.size() / kHeight * size_t(y));
    }
    std::vector<png_color> palette;
    for (int i = 0; i < kind.paletteSize; ++i) {
        // Red and blue wrap past 255 (entry 40 has red 280 - 256 = 24), but green differs for
        // every entry, so no two entries are the same colour and a mistaken index shows.
        palette.push_back({png_byte(i * 7), png_byte(255 - i), png_byte(i * 3 + 1)});
    }
    std::vector<png_byte> alphas;
    for (int i = 0; i < kind.paletteSize / 2; ++i) {
        // Only half the entries get an alpha; PNG takes those beyond the list as opaque. A palette
        // of 16 gets 0, 19, ... 133 for its first eight.
        alphas.push_back(png_byte(i * 19));
    }
    // The first pixel's colour, or a third of the grey levels.
    png_color_16 transparent{};
    // 1 bit gives 1 / 3 = 0, which is black; 4 bits give 15 / 3 = 5 and 8 bits give 85.
    transparent.gray = png_uint_16((1 << kind.depth) - 1) / 3;
    // Sample i of the first row. PNG stores 16-bit samples with the high byte first: the pattern
    // starts 0, 37, 74, 111, so sample 1 is 74 << 8 | 111 = 19055. Below 8 bits the result means
    // nothing, but such kinds have no RGB samples and use only the grey level.
    const auto sample = [&rows, &kind](int i) {
        return kind.depth == 16 ? png_uint_16(rows[size_t(i) * 2] << 8 | rows[size_t(i) * 2 + 1])
                                : png_uint_16(rows[size_t(i)]);
    };
    transparent.red = sample(0);
    transparent.green = sample(1);
    transparent.blue = sample(2);
    // Zero on the way in; an error in any call below comes back here with 1 and skips to the
    // clean-up. The vectors are made before this point, so the jump passes over no destructor in
    // this function.
    if (!setjmp(png_jmpbuf(png))) {
        png_set_write_fn(png, &file, WritePngBytes, nullptr);
        // Turns off the check of indices against the palette, because some kinds mean to run past
        // it: 2 bits with 3 entries still use index 3.
        png_set_check_for_invalid_index(png, 0);
        // Comes before the other chunks: libpng checks the palette's length against the colour
        // type and depth set here.
        png_set_IHDR(png, info, kWidth, kHeight, kind.depth, kind.colourType,
                     kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (kind.paletteSize > 0) {
            png_set_PLTE(png, info, palette.data(), kind.paletteSize);
        }
        if (kind.transparency == Transparency::Colour) {
            // libpng picks the grey level or the three colours by the colour type, so one struct
            // serves both.
            png_set_tRNS(png, info, nullptr, 0, &transparent);
        } else if (kind.transparency == Transparency::PaletteAlpha) {
            png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
        }
        switch (kind.colour) {
        case ColourChunk::Srgb:
            png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
            break;
        case ColourChunk::Gamma:
            // gAMA holds the encoding exponent, the inverse of the display gamma: 1 / 1.8 is
            // stored as 55556 hundred-thousandths.
            png_set_gAMA(png, info, 1 / 1.8);
            break;
        case ColourChunk::GammaAndPrimaries:
            png_set_gAMA(png, info, 1 / 2.2);
            // x and y of the white point, then of red, green and blue: D65 with the Display P3
            // primaries.
            png_set_cHRM(png, info, 0.3127, 0.329, 0.68, 0.32, 0.265, 0.69, 0.15, 0.06);
            break;
        case ColourChunk::DisplayP3Profile:
            png_set_iCCP(png, info, "Display P3", PNG_COMPRESSION_TYPE_BASE, profile.data(),
                         png_uint_32(profile.size()));
            break;
        case ColourChunk::None:
            break;
        }
        // Writes the chunks that precede the pixels, so everything above has to be set by now.
        // png_write_image then makes the seven Adam7 passes itself from the full rows.
        png_write_info(png, info);
        png_write_image(png, rowPointers.data());
        png_write_end(png, info);
    }
    png_destroy_write_struct(&png, &info);
    return {file.begin(), file.end()};
}

// The 16-bit RGB kind with a transparent colour is left out, since Qt's reader cannot serve as the
// measure for it; it has its own test below. The names must differ, as they become the names of
// the tests.
const PngKind kPngKinds[] = {
    {"grey 1 bit", PNG_COLOR_TYPE_GRAY, 1},
    {"grey 1 bit, black transparent", PNG_COLOR_TYPE_GRAY, 1, false, Transparency::Colour},
    {"grey 2 bits", PNG_COLOR_TYPE_GRAY, 2},
    {"grey 4 bits, one level transparent", PNG_COLOR_TYPE_GRAY, 4, false, Transparency::Colour},
    {"grey 8 bits", PNG_COLOR_TYPE_GRAY, 8, false, Transparency::None, ColourChunk::Gamma},
    {"grey 8 bits, one level transparent", PNG_COLOR_TYPE_GRAY, 8, false, Transparency::Colour},
    {"grey 16 bits", PNG_COLOR_TYPE_GRAY, 16},
    {"grey 16 bits, one level transparent", PNG_COLOR_TYPE_GRAY, 16, false, Transparency::Colour},
    {"grey and alpha 8 bits", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
    {"grey and alpha 16 bits", PNG_COLOR_TYPE_GRAY_ALPHA, 16},
    {"palette 1 bit", PNG_COLOR_TYPE_PALETTE, 1, false, Transparency::None, ColourChunk::None, 2},
    {"palette 2 bits, indices past it", PNG_COLOR_TYPE_PALETTE, 2, false, Transparency::None,
     ColourChunk::None, 3},
    {"palette 4 bits, half transparent", PNG_COLOR_TYPE_PALETTE, 4, false,
     Transparency::PaletteAlpha, ColourChunk::None, 16},
    {"palette 8 bits, indices past it", PNG_COLOR_TYPE_PALETTE, 8, false,
     Transparency::PaletteAlpha, ColourChunk::Srgb, 200},
    {"palette 4 bits interlaced", PNG_COLOR_TYPE_PALETTE, 4, true, Transparency::None,
     ColourChunk::None, 16},
    {"RGB 8 bits", PNG_COLOR_TYPE_RGB, 8, false, Transparency::None, ColourChunk::Srgb},
    {"RGB 8 bits, one colour transparent", PNG_COLOR_TYPE_RGB, 8, false, Transparency::Colour},
    {"RGB 8 bits interlaced", PNG_COLOR_TYPE_RGB, 8, true, Transparency::None,
     ColourChunk::GammaAndPrimaries},
    {"RGB 8 bits, Display P3 profile", PNG_COLOR_TYPE_RGB, 8, false, Transparency::None,
     ColourChunk::DisplayP3Profile},
    {"RGB 16 bits", PNG_COLOR_TYPE_RGB, 16, false, Transparency::None, ColourChunk::Gamma},
    {"RGBA 8 bits", PNG_COLOR_TYPE_RGB_ALPHA, 8},
    {"RGBA 8 bits interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true},
    {"RGBA 16 bits", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, Transparency::None,
     ColourChunk::DisplayP3Profile},
};

class PngReaderMatchesQt : public testing::TestWithParam<PngKind> {};

// Writes one kind to disk, reads it with Qt and then with PngReader, and compares the two results
// property by property.
TEST_P(PngReaderMatchesQt, SamePictureAsQtsReader) {
    PictureTestFolder folder;
    const std::string path = folder.path("kind.png");
    WriteBytes(path, PngOfKind(GetParam()));

    QImageReader qtReader(QString::fromStdString(path), "png");
    // Asked before the pixels are read, at the same stage as reader.format() below, so both
    // answers rest on the header alone.
    const QImage::Format qtFormat = qtReader.imageFormat();
    QImage expected;
    ASSERT_TRUE(qtReader.read(&expected)) << qtReader.errorString().toStdString();

    QFile device(QString::fromStdString(path));
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    PngReader reader(device);
    // Called apart from read so that size and format can be checked before any pixel is decoded;
    // the next test calls read straight away.
    ASSERT_TRUE(reader.readHeader()) << reader.failure();
    EXPECT_EQ(reader.size(), expected.size());
    EXPECT_EQ(reader.format(), qtFormat);
    QImage picture;
    ASSERT_TRUE(reader.read(&picture)) << reader.failure();

    EXPECT_EQ(picture.format(), expected.format());
    EXPECT_EQ(picture.colorTable(), expected.colorTable());
    // Equality of QImage leaves out colour space and resolution, hence the separate checks below.
    EXPECT_TRUE(picture == expected) << "the pixels differ";
    EXPECT_EQ(picture.colorSpace(), expected.colorSpace());
    // Stricter than the equality of the colour spaces: the profiles must agree byte for byte.
    EXPECT_EQ(picture.colorSpace().iccProfile(), expected.colorSpace().iccProfile());
    // PngOfKind writes no resolution, so this compares what the two readers fall back on.
    EXPECT_EQ(picture.dotsPerMeterX(), expected.dotsPerMeterX());
}

// Qt's reader leaves a quarter of each row of a 16-bit RGB picture with a transparent colour
// unread; here the colour becomes transparent and the rest keeps its samples.
TEST(PngReaderTest, SixteenBitRgbWithATransparentColourIsReadWhole) {
    PictureTestFolder folder;
    const PngKind opaque{"RGB 16 bits", PNG_COLOR_TYPE_RGB, 16};
    // Both files come from the same pattern and differ only in the tRNS chunk, so the opaque one,
    // which Qt reads whole, supplies the expected samples.
    PngKind withTransparentColour = opaque;
    withTransparentColour.transparency = Transparency::Colour;
    const std::string opaquePath = folder.path("opaque.png");
    const std::string path = folder.path("transparent-colour.png");
    WriteBytes(opaquePath, PngOfKind(opaque));
    WriteBytes(path, PngOfKind(withTransparentColour));

    QImage samples;
    ASSERT_TRUE(QImageReader(QString::fromStdString(opaquePath), "png").read(&samples));
    QFile device(QString::fromStdString(path));
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    PngReader reader(device);
    QImage picture;
    ASSERT_TRUE(reader.read(&picture)) << reader.failure();
    // The transparent colour adds an alpha channel while the samples keep their 16 bits.
    ASSERT_EQ(picture.format(), QImage::Format_RGBA64);
    ASSERT_EQ(picture.size(), samples.size());
    // PngOfKind takes the transparent colour from the first pixel. Going through rgba64 keeps all
    // 16 bits, so a colour that differs only in its low bytes is not mistaken for it.
    const QRgba64 transparent = samples.pixelColor(0, 0).rgba64();
    int transparentPixels = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            QRgba64 expected = samples.pixelColor(x, y).rgba64();
            if (expected == transparent) {
                // Only the alpha drops to 0; the colour samples of a transparent pixel must
                // survive as well.
                expected.setAlpha(0);
                ++transparentPixels;
            }
            ASSERT_EQ(picture.pixelColor(x, y).rgba64(), expected) << x << ", " << y;
        }
    }
    EXPECT_GE(transparentPixels, 1);
    // Some pixels must stay opaque, or the comparison would say nothing about them.
    EXPECT_LT(transparentPixels, picture.width() * picture.height());
}

// Rows of 8 one-byte pixels of the value, each led by its filter byte (none), deflated.
QByteArray DeflatedRows(int rows, char value = '\0') {
    // The count and character form is needed for the zero byte, as a "\0" literal would be taken
    // for an empty string. A row has 1 + 8 = 9 bytes, so an 8 x 8 picture needs 72 and four rows
    // give 36.
    const QByteArray row = QByteArray(1, '\0') + QByteArray(8, value);
    return Deflated(row.repeated(rows));
}

// A damaged file and what must come of it. A null refusal or message is a check in itself: no
// exception, or no call of the handler.
struct DamagedPng {
    const char* name;
    std::string bytes;
    const char* refusal; // the reason after the file's name; nullptr: it is read
    const char* message; // what libpng says of it through the handler; nullptr: nothing
};

// Damage that only libpng finds: the decode fails with libpng's reason, or goes on with its
// warning handed to the program with the file's name; standard error hears of neither.
TEST(PngReaderTest, LibpngComplaintsNameTheFile) {
    // Width, height, depth and colour type; type 0 is grey and 3, used further down, is palette.
    const std::string grey8x8 = PngHeaderChunk(8, 8, 8, 0);
    // The width case uses 2^31, the first value past the limit. The palette case has 6 bytes,
    // which make two entries, while every pixel has index 7.
    const DamagedPng files[] = {
        {"picture data that does not inflate",
         kPngSignature + grey8x8 + PngChunk("IDAT", "\x78\x9c\xff\xff\xff\xff") +
             PngChunk("IEND", {}),
         "Its picture data is damaged: IDAT: ", nullptr},
        {"picture data for half the rows",
         kPngSignature + grey8x8 + PngChunk("IDAT", DeflatedRows(4)) + PngChunk("IEND", {}),
         "Its picture data is damaged: Not enough image data.", nullptr},
        {"width past 2^31 - 1",
         kPngSignature + PngHeaderChunk(0x80000000U, 8, 8, 0) + PngChunk("IDAT", DeflatedRows(8)) +
             PngChunk("IEND", {}),
         "Its header cannot be read: ", nullptr},
        {"indices past its palette",
         kPngSignature + PngHeaderChunk(8, 8, 8, 3) + PngChunk("PLTE", QByteArray(6, '\x40')) +
             PngChunk("IDAT", DeflatedRows(8, '\x07')) + PngChunk("IEND", {}),
         nullptr, "libpng warning: IDAT: Read palette index exceeding num_palette"},
    };
    PictureTestFolder folder;
    PhotoOptions options;
    options.allFormats = true;
    for (const DamagedPng& file : files) {
        SCOPED_TRACE(file.name);
        const std::string path = folder.path("damaged.png");
        WriteBytes(path, file.bytes);
        std::vector<std::pair<std::string, std::string>> messages;
        // The handler holds a reference to messages, which lives for one round of the loop, so it
        // is taken off again before the round ends.
        SetLibraryMessageHandler([&messages](const std::string& on, const std::string& message) {
            messages.emplace_back(on, message);
        });
        // gtest allows one capture of standard error at a time; it is ended below whether the load
        // returned or threw a PictureError.
        testing::internal::CaptureStderr();
        std::string refusal;
        try {
            (void)LoadPictureSampled(path, 4, 4, options);
        } catch (const PictureError& error) {
            // Stays empty when the load succeeds, which is what the checks below take as "it was
            // read".
            refusal = error.what();
        }
        const std::string standardError = testing::internal::GetCapturedStderr();
        SetLibraryMessageHandler({});
        EXPECT_EQ(standardError, "");
        if (file.refusal) {
            // rfind from position 0 tests for a prefix: the wording libpng adds after it is left
            // open. An empty refusal gives npos and fails.
            EXPECT_EQ(refusal.rfind("Cannot read PNG file \"" + path + "\". " + file.refusal, 0),
                      0U)
                << refusal;
        } else {
            EXPECT_EQ(refusal, "");
        }
        if (file.message) {
            // Stops the test here when the count is wrong, so that messages[0] is not read from an
            // empty vector.
            ASSERT_EQ(messages.size(), 1U);
            EXPECT_EQ(messages[0].first, path);
            EXPECT_EQ(messages[0].second, file.message);
        } else {
            // gtest evaluates the streamed part only on failure, when there is a first message to
            // show.
            EXPECT_TRUE(messages.empty()) << messages.front().second;
        }
    }
}

// gtest accepts only letters, digits and underscores in these names, so the kinds' names, with
// their spaces and commas, go through TestNameOf.
INSTANTIATE_TEST_SUITE_P(EveryColourTypeAndDepth, PngReaderMatchesQt, testing::ValuesIn(kPngKinds),
                         [](const auto& info) { return TestNameOf(info.param.name); });

} // namespace
} // namespace morvel
