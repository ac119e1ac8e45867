// Photos with embedded ICC profiles converted to sRGB: the profiles are made with Little CMS, the
// photo's numbers converted into them from an sRGB original, and the profile embedded in APP2.
#include "picture/ColourProfile.h"
#include "picture/JpegCodec.h"
#include "picture/PictureFile.h"
#include "picture/PictureTestFolder.h"
#include "picture/SmoothResampler.h"
#include "picture/TaggedJpeg.h"
#include "support/TestPhotos.h"

#include <cmath>
#include <gtest/gtest.h>
#include <lcms2.h>
#include <memory>

namespace morvel {
namespace {

using namespace morvel::test;

struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;
struct CurveFree {
    void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
};
using Curve = std::unique_ptr<cmsToneCurve, CurveFree>;

QByteArray Saved(void* profile) {
    cmsUInt32Number bytes = 0;
    cmsSaveProfileToMem(profile, nullptr, &bytes);
    QByteArray saved(qsizetype(bytes), '\0');
    cmsSaveProfileToMem(profile, saved.data(), &bytes);
    return saved;
}

cmsCIExyY D65() {
    cmsCIExyY white;
    cmsWhitePointFromTemp(&white, 6504);
    white.x = 0.3127;
    white.y = 0.3290;
    return white;
}

Profile RgbProfile(const cmsCIExyYTRIPLE& primaries, cmsToneCurve* curve, const char* name) {
    const cmsCIExyY white = D65();
    cmsToneCurve* curves[3] = {curve, curve, curve};
    Profile profile(cmsCreateRGBProfile(&white, &primaries, curves));
    cmsMLU* description = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(description, "en", "US", name);
    cmsWriteTag(profile.get(), cmsSigProfileDescriptionTag, description);
    cmsMLUfree(description);
    return profile;
}

// Adobe RGB (1998): wider greens, a plain 2.2 curve.
Profile AdobeRgb() {
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}};
    const Curve gamma(cmsBuildGamma(nullptr, 563.0 / 256.0));
    return RgbProfile(primaries, gamma.get(), "Adobe RGB (1998) made for a test");
}

// Display P3 with sRGB's curve as a table, and a description long enough that the profile needs
// several APP2 chunks (one holds 65519 bytes).
Profile DisplayP3() {
    const cmsCIExyYTRIPLE primaries = {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}};
    const double srgbCurve[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    const Curve parametric(cmsBuildParametricToneCurve(nullptr, 4, srgbCurve));
    constexpr int kEntries = 4096;
    std::vector<cmsUInt16Number> table(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        const float v = cmsEvalToneCurveFloat(parametric.get(), float(i) / (kEntries - 1));
        table[size_t(i)] = cmsUInt16Number(std::lround(v * 65535));
    }
    const Curve tabulated(cmsBuildTabulatedToneCurve16(nullptr, kEntries, table.data()));
    const std::string description = "Display P3 made for a test" + std::string(40000, '.');
    return RgbProfile(primaries, tabulated.get(), description.c_str());
}

Profile Srgb() {
    return Profile(cmsCreate_sRGBProfile());
}

// A photo-like sRGB picture: smooth ramps of saturated colours, and greys.
QImage SrgbOriginal() {
    QImage picture(96, 64, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const int ramp = x * 255 / (picture.width() - 1);
            const int band = y / 16;
            const QRgb colours[4] = {qRgb(ramp, 255 - ramp, 40), qRgb(30, ramp, 220),
                                     qRgb(230, 200, ramp), qRgb(ramp, ramp, ramp)};
            picture.setPixel(x, y, colours[band]);
        }
    }
    return picture;
}

// The picture's numbers converted from sRGB into the profile's.
QImage ConvertedFromSrgb(const QImage& picture, void* profile) {
    const Profile srgb = Srgb();
    cmsHTRANSFORM transform = cmsCreateTransform(srgb.get(), TYPE_BGRA_8, profile, TYPE_BGRA_8,
                                                 INTENT_RELATIVE_COLORIMETRIC, 0);
    EXPECT_NE(transform, nullptr);
    QImage converted = picture.copy();
    for (int y = 0; y < converted.height(); ++y) {
        cmsDoTransform(transform, converted.scanLine(y), converted.scanLine(y),
                       cmsUInt32Number(converted.width()));
    }
    cmsDeleteTransform(transform);
    return converted;
}

constexpr PhotoOptions kToSrgb{.convertToSrgb = true};

struct WideGamutCase {
    const char* name;
    Profile (*make)();
};

class WideGamutTest : public ::testing::TestWithParam<WideGamutCase> {};

TEST_P(WideGamutTest, PhotoComesOutCloseToItsSrgbOriginal) {
    const Profile profile = GetParam().make();
    const QByteArray bytes = Saved(profile.get());
    const QImage original = SrgbOriginal();
    PictureTestFolder folder;
    const std::string path = folder.path("photo.jpg");
    WriteTaggedJpeg(path, ConvertedFromSrgb(original, profile.get()), {}, bytes);

    // JPEG's own loss, measured on the original written without a profile.
    const std::string plainPath = folder.path("plain.jpg");
    WriteTaggedJpeg(plainPath, original, {});
    const PictureDifference jpegLoss =
        DifferenceOf(original, LoadPictureSampled(plainPath, original.width(), original.height()));

    const QImage converted = LoadPictureSampled(path, original.width(), original.height(), kToSrgb);
    const PictureDifference close = DifferenceOf(original, converted);
    EXPECT_LT(close.mean, jpegLoss.mean + 1.0);
    // The steep start of sRGB's curve magnifies a step of the wide-gamut numbers where a channel
    // is near 0 (Adobe red 135 or 136 is sRGB red 10 or 23 in a saturated green), so single
    // pixels may differ more.
    EXPECT_LE(close.largest, jpegLoss.largest + 20);
    // Taken as sRGB, the same numbers are visibly off: the fault the option mends.
    const QImage ignored = LoadPictureSampled(path, original.width(), original.height());
    EXPECT_GT(DifferenceOf(original, ignored).mean, 5 * close.mean + 2);
    // Converted after a smooth shrink, too.
    const QImage small =
        LoadPictureSampled(path, 24, 16, {.convertToSrgb = true, .smoothShrink = true});
    const QImage smallOriginal = SmoothResample(original, QSize(24, 16));
    EXPECT_LT(DifferenceOf(smallOriginal, small).mean, 3.0);
}

INSTANTIATE_TEST_SUITE_P(Profiles, WideGamutTest,
                         ::testing::Values(WideGamutCase{"AdobeRgb", AdobeRgb},
                                           WideGamutCase{"DisplayP3InSeveralChunks", DisplayP3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EmbeddedProfile, TheTestProfileOfSeveralChunksIsLongerThanOneChunk) {
    EXPECT_GT(Saved(DisplayP3().get()).size(), 65519);
}

// The Adobe RGB profile in three APP2 chunks written in the given order, after a segment that is
// not ICC.
std::string PhotoWithChunks(const std::string& plain, const QByteArray& profile,
                            const std::vector<int>& order) {
    const std::string bytes = profile.toStdString();
    const size_t third = bytes.size() / 3 + 1;
    std::vector<std::string> segments = {Segment(0xe2, "not a profile, but APP2")};
    for (const int sequence : order) {
        const std::string data = bytes.substr(size_t(sequence - 1) * third, third);
        segments.push_back(Segment(0xe2, IccChunk(sequence, 3, data)));
    }
    return WithSegmentsAtStart(plain, segments);
}

TEST(EmbeddedProfile, ChunksAreJoinedInTheirNumberedOrderAndAnIncompleteSetIsIgnored) {
    const Profile adobe = AdobeRgb();
    const QImage original = SrgbOriginal();
    PictureTestFolder folder;
    const std::string plainPath = folder.path("plain.jpg");
    WriteTaggedJpeg(plainPath, ConvertedFromSrgb(original, adobe.get()), {});
    const std::string plain = ReadBytes(plainPath);
    const QByteArray profile = Saved(adobe.get());
    const auto convertedWith = [&](const std::vector<int>& order) {
        const std::string path = folder.path("chunks.jpg");
        WriteBytes(path, PhotoWithChunks(plain, profile, order));
        return LoadPictureSampled(path, 48, 32, kToSrgb);
    };
    const QImage inOrder = convertedWith({1, 2, 3});
    const QImage asStored = LoadPictureSampled(plainPath, 48, 32);
    EXPECT_NE(FirstDifference(asStored, inOrder), "");
    EXPECT_EQ(FirstDifference(inOrder, convertedWith({3, 1, 2})), "");
    EXPECT_EQ(FirstDifference(asStored, convertedWith({1, 3})), "") << "a chunk missing";
    EXPECT_EQ(FirstDifference(asStored, convertedWith({1, 2, 2, 3})), "") << "a chunk twice";
}

TEST(EmbeddedProfile, SrgbOrNoProfileOrADamagedOneLeavesThePictureAsDecoded) {
    const QImage original = SrgbOriginal();
    QByteArray damaged = Saved(AdobeRgb().get());
    damaged.truncate(damaged.size() / 2);
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"sRGB", Saved(Srgb().get())},
        {"none", QByteArray()},
        {"cut in half", damaged},
        {"not a profile", QByteArray(300, 'x')},
    };
    PictureTestFolder folder;
    for (const auto& [meaning, profile] : cases) {
        const std::string path = folder.path("photo.jpg");
        WriteTaggedJpeg(path, original, {}, profile);
        EXPECT_EQ(FirstDifference(LoadPictureSampled(path, 50, 30),
                                  LoadPictureSampled(path, 50, 30, kToSrgb)),
                  "")
            << meaning;
    }
}

TEST(EmbeddedProfile, GreyProfileConvertsAGreyscalePhotoAndNotAColourOne) {
    // A grey profile with a 1.0 curve: its middle grey is lighter once in sRGB.
    const Curve linear(cmsBuildGamma(nullptr, 1.0));
    const cmsCIExyY white = D65();
    const Profile grey(cmsCreateGrayProfile(&white, linear.get()));
    const Profile srgb = Srgb();
    cmsHTRANSFORM transform =
        cmsCreateTransform(grey.get(), TYPE_GRAY_8, srgb.get(), TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    const uint8_t in = 128;
    uint8_t out[3] = {};
    cmsDoTransform(transform, &in, out, 1);
    cmsDeleteTransform(transform);
    ASSERT_GT(out[0], 170); // about 188

    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(qRgb(128, 128, 128));
    QImage expected(picture.size(), QImage::Format_RGB32);
    expected.fill(qRgb(out[0], out[1], out[2]));
    PictureTestFolder folder;
    const std::string greyPath = folder.path("grey.jpg");
    WriteTaggedJpeg(greyPath, picture, {.greyscale = true}, Saved(grey.get()));
    EXPECT_EQ(FirstDifference(expected, LoadPictureSampled(greyPath, 16, 16, kToSrgb)), "");
    const std::string colourPath = folder.path("colour-with-grey-profile.jpg");
    WriteTaggedJpeg(colourPath, SrgbOriginal(), {}, Saved(grey.get()));
    EXPECT_EQ(FirstDifference(LoadPictureSampled(colourPath, 40, 30),
                              LoadPictureSampled(colourPath, 40, 30, kToSrgb)),
              "");
    // Taken as a whole picture, the grey is read from the picture's grey.
    ConvertToSrgb(picture, Saved(grey.get()));
    EXPECT_EQ(FirstDifference(expected, picture), "");
}

std::string Le32(uint32_t value) {
    return {char(value & 0xff), char((value >> 8) & 0xff), char((value >> 16) & 0xff),
            char(value >> 24)};
}

std::string Le16(uint16_t value) {
    return {char(value & 0xff), char(value >> 8)};
}

// A 24-bit bitmap with a version 5 header whose colour space is the embedded profile, stored
// after the pixels as the format lays it out.
std::string BitmapWithProfile(const QImage& picture, const QByteArray& profile) {
    constexpr uint32_t kFileHeader = 14;
    constexpr uint32_t kInfoHeader = 124;
    const uint32_t rowBytes = (uint32_t(picture.width()) * 3 + 3) / 4 * 4;
    const uint32_t pixelBytes = rowBytes * uint32_t(picture.height());
    std::string pixels;
    for (int y = picture.height() - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            row += {char(qBlue(p)), char(qGreen(p)), char(qRed(p))};
        }
        row.resize(rowBytes, '\0');
        pixels += row;
    }
    std::string info = Le32(kInfoHeader) + Le32(uint32_t(picture.width())) +
                       Le32(uint32_t(picture.height())) + Le16(1) + Le16(24) + Le32(0) +
                       Le32(pixelBytes) + Le32(2835) + Le32(2835) + Le32(0) + Le32(0);
    info += std::string(16, '\0');          // colour masks, unused at 24 bits
    info += Le32(0x4D424544);               // "MBED": an embedded profile
    info += std::string(36 + 12, '\0');     // end points and gamma, unused
    info += Le32(4);                        // intent: pictures
    info += Le32(kInfoHeader + pixelBytes); // the profile, from the info header's start
    info += Le32(uint32_t(profile.size())) + Le32(0);
    const uint32_t fileBytes = kFileHeader + kInfoHeader + pixelBytes + uint32_t(profile.size());
    const std::string fileHeader =
        "BM" + Le32(fileBytes) + Le32(0) + Le32(kFileHeader + kInfoHeader);
    return fileHeader + info + pixels + profile.toStdString();
}

TEST(EmbeddedProfile, VersionFiveBitmapIsConvertedThroughItsProfile) {
    const Profile adobe = AdobeRgb();
    const QImage original = SrgbOriginal();
    PictureTestFolder folder;
    const std::string path = folder.path("adobe-v5.bmp");
    WriteBytes(path,
               BitmapWithProfile(ConvertedFromSrgb(original, adobe.get()), Saved(adobe.get())));
    const QSize size = original.size();
    const PictureDifference converted =
        DifferenceOf(original, LoadPictureSampled(path, size.width(), size.height(), kToSrgb));
    EXPECT_LT(converted.mean, 1.0);
    EXPECT_GT(DifferenceOf(original, LoadPictureSampled(path, size.width(), size.height())).mean,
              5 * converted.mean + 2);
}

// A CMYK printing condition made for the test: each ink takes away its colour, black takes away
// all, and the result is lightened by a square root so that it differs from the plain
// conversion the decoder makes without a profile.
QRgb PrintedColour(double c, double m, double y, double k) {
    const auto channel = [k](double ink) {
        return int(std::lround(255 * std::sqrt((1 - ink) * (1 - k))));
    };
    return qRgb(channel(c), channel(m), channel(y));
}

int SampleToLab(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) {
    auto* toLab = static_cast<cmsHTRANSFORM>(cargo);
    const QRgb colour =
        PrintedColour(in[0] / 65535.0, in[1] / 65535.0, in[2] / 65535.0, in[3] / 65535.0);
    const double rgb[3] = {qRed(colour) / 255.0, qGreen(colour) / 255.0, qBlue(colour) / 255.0};
    cmsCIELab lab;
    cmsDoTransform(toLab, rgb, &lab, 1);
    cmsFloat2LabEncodedV2(out, &lab);
    return TRUE;
}

QByteArray CmykProfile() {
    Profile profile(cmsCreateProfilePlaceholder(nullptr));
    cmsSetProfileVersion(profile.get(), 2.1); // a plain 16-bit table (lut16)
    cmsSetDeviceClass(profile.get(), cmsSigOutputClass);
    cmsSetColorSpace(profile.get(), cmsSigCmykData);
    cmsSetPCS(profile.get(), cmsSigLabData);
    const Profile srgb = Srgb();
    const Profile lab(cmsCreateLab4Profile(nullptr));
    cmsHTRANSFORM toLab = cmsCreateTransform(srgb.get(), TYPE_RGB_DBL, lab.get(), TYPE_Lab_DBL,
                                             INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 4, 3);
    cmsStage* table = cmsStageAllocCLut16bit(nullptr, 17, 4, 3, nullptr);
    cmsStageSampleCLut16bit(table, SampleToLab, toLab, 0);
    cmsPipelineInsertStage(pipeline, cmsAT_END, table);
    cmsWriteTag(profile.get(), cmsSigAToB0Tag, pipeline);
    cmsWriteTag(profile.get(), cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsPipelineFree(pipeline);
    cmsDeleteTransform(toLab);
    return Saved(profile.get());
}

TEST(EmbeddedProfile, AdobeCmykPhotoIsConvertedThroughItsProfile) {
    // Inks in ramps across and down; stored inverted as Adobe writes them (255 = no ink).
    QImage inks(64, 48, QImage::Format_RGB32);
    QImage expected(inks.size(), QImage::Format_RGB32);
    for (int y = 0; y < inks.height(); ++y) {
        for (int x = 0; x < inks.width(); ++x) {
            const int c = x * 4;
            const int m = y * 5;
            const int ye = (x + y) * 2;
            const int k = (y / 12) * 40;
            auto* bytes = reinterpret_cast<uchar*>(inks.scanLine(y)) + 4 * x;
            bytes[0] = uchar(255 - c);
            bytes[1] = uchar(255 - m);
            bytes[2] = uchar(255 - ye);
            bytes[3] = uchar(255 - k);
            expected.setPixel(x, y, PrintedColour(c / 255.0, m / 255.0, ye / 255.0, k / 255.0));
        }
    }
    PictureTestFolder folder;
    const std::string path = folder.path("cmyk.jpg");
    const QByteArray profile = CmykProfile();
    ASSERT_EQ(ColoursOfProfile(profile), ProfileColours::Cmyk);
    WriteTaggedJpeg(path, inks, {.cmyk = true, .quality = 98}, profile);

    const PictureDifference converted =
        DifferenceOf(expected, LoadPictureSampled(path, inks.width(), inks.height(), kToSrgb));
    EXPECT_LT(converted.mean, 3.0);
    EXPECT_LE(converted.largest, 16);
    const PictureDifference plain =
        DifferenceOf(expected, LoadPictureSampled(path, inks.width(), inks.height()));
    EXPECT_GT(plain.mean, 3 * converted.mean + 5);
    // Shrunk smoothly, the converted rows are averaged.
    const QImage small =
        LoadPictureSampled(path, 16, 12, {.convertToSrgb = true, .smoothShrink = true});
    EXPECT_LT(DifferenceOf(expected.scaled(16, 12, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                           small)
                  .mean,
              4.0);
}

} // namespace
} // namespace morvel
