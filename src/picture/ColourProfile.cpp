// Colour conversion of decoded photos to sRGB through Little CMS. Transforms are made once per
// profile and kept: photos of one camera share their profile, and making a transform from a table
// profile costs more than converting a thumbnail.
#include "picture/ColourProfile.h"

#include <QtGlobal>
#include <algorithm>
#include <array>
#include <cmath>
#include <lcms2.h>
#include <list>
#include <memory>
#include <mutex>

namespace morvel {
namespace {

struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using ProfileHandle = std::unique_ptr<void, ProfileCloser>;

struct TransformDeleter {
    void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using Transform = std::shared_ptr<void>;

// Format_RGB32 pixels as Little CMS names their bytes; the fourth byte (alpha) is left alone.
constexpr cmsUInt32Number kRgb32Format =
    Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TYPE_BGRA_8 : TYPE_ARGB_8;
// The grey of a Format_RGB32 pixel: its first byte in memory, followed by three others.
constexpr cmsUInt32Number kGrey32Format =
    COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | BYTES_SH(1) | EXTRA_SH(3);

// Little CMS reports problems of damaged profiles on its own; the callers see a missing transform.
void IgnoreLcmsError(cmsContext, cmsUInt32Number, const char*) {}

ProfileHandle OpenProfile(const QByteArray& iccProfile) {
    static const bool quiet = [] {
        cmsSetLogErrorHandler(IgnoreLcmsError);
        return true;
    }();
    (void)quiet;
    if (iccProfile.isEmpty()) {
        return nullptr;
    }
    return ProfileHandle(
        cmsOpenProfileFromMem(iccProfile.constData(), cmsUInt32Number(iccProfile.size())));
}

ProfileColours ColoursOf(void* profile) {
    if (profile == nullptr) {
        return ProfileColours::None;
    }
    switch (cmsGetColorSpace(profile)) {
    case cmsSigRgbData:
        return ProfileColours::Rgb;
    case cmsSigGrayData:
        return ProfileColours::Grey;
    case cmsSigCmykData:
        return ProfileColours::Cmyk;
    default:
        return ProfileColours::None;
    }
}

bool NearXyz(const cmsCIEXYZ* a, const cmsCIEXYZ* b) {
    constexpr double kTolerance = 0.002;
    return a != nullptr && b != nullptr && std::abs(a->X - b->X) < kTolerance &&
           std::abs(a->Y - b->Y) < kTolerance && std::abs(a->Z - b->Z) < kTolerance;
}

bool NearCurve(const cmsToneCurve* a, const cmsToneCurve* b) {
    if (a == nullptr || b == nullptr) {
        return false;
    }
    constexpr int kSteps = 32;
    constexpr float kTolerance = 0.5f / 255;
    for (int i = 0; i <= kSteps; ++i) {
        const float v = float(i) / kSteps;
        if (std::abs(cmsEvalToneCurveFloat(a, v) - cmsEvalToneCurveFloat(b, v)) > kTolerance) {
            return false;
        }
    }
    return true;
}

// A matrix profile with sRGB's primaries and curves: converting through it changes nothing.
bool IsSrgb(void* profile) {
    static const ProfileHandle srgb(cmsCreate_sRGBProfile());
    if (!cmsIsMatrixShaper(profile) || cmsGetColorSpace(profile) != cmsSigRgbData) {
        return false;
    }
    constexpr std::array kColourants{cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                     cmsSigBlueColorantTag};
    constexpr std::array kCurves{cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    for (size_t i = 0; i < kColourants.size(); ++i) {
        if (!NearXyz(static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, kColourants[i])),
                     static_cast<const cmsCIEXYZ*>(cmsReadTag(srgb.get(), kColourants[i]))) ||
            !NearCurve(static_cast<const cmsToneCurve*>(cmsReadTag(profile, kCurves[i])),
                       static_cast<const cmsToneCurve*>(cmsReadTag(srgb.get(), kCurves[i])))) {
            return false;
        }
    }
    return true;
}

// The layout Little CMS reads the pixels in, or 0 when the profile does not describe them.
cmsUInt32Number InputFormat(ProfileColours colours, SrgbConversion::Pixels pixels) {
    using Pixels = SrgbConversion::Pixels;
    if (pixels == Pixels::ColourRgb32) {
        return colours == ProfileColours::Rgb ? kRgb32Format : 0;
    }
    if (pixels == Pixels::Rgb32) {
        return colours == ProfileColours::Rgb    ? kRgb32Format
               : colours == ProfileColours::Grey ? kGrey32Format
                                                 : 0;
    }
    if (colours != ProfileColours::Cmyk) {
        return 0;
    }
    return pixels == Pixels::InvertedCmyk ? TYPE_CMYK_8_REV : TYPE_CMYK_8;
}

// The transform from a profile to sRGB for the pixels; null when the profile needs none (sRGB)
// or cannot be used for them.
Transform MakeTransform(const QByteArray& iccProfile, SrgbConversion::Pixels pixels) {
    const ProfileHandle profile = OpenProfile(iccProfile);
    const cmsUInt32Number inputFormat = InputFormat(ColoursOf(profile.get()), pixels);
    if (inputFormat == 0 || IsSrgb(profile.get())) {
        return nullptr;
    }
    const ProfileHandle srgb(cmsCreate_sRGBProfile());
    void* transform = cmsCreateTransform(profile.get(), inputFormat, srgb.get(), kRgb32Format,
                                         INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
    if (transform == nullptr) {
        return nullptr;
    }
    return Transform(transform, TransformDeleter());
}

// The transforms made lately, the most recent first. Each decoding thread may ask at once.
class TransformCache {
public:
    Transform find(const QByteArray& iccProfile, SrgbConversion::Pixels pixels) {
        const std::lock_guard lock(m_mutex);
        const auto match = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
            return e.pixels == pixels && e.profile == iccProfile;
        });
        if (match != m_entries.end()) {
            m_entries.splice(m_entries.begin(), m_entries, match);
            return m_entries.front().transform;
        }
        // Made under the lock, so that threads meeting a new profile together make it once.
        m_entries.push_front({iccProfile, pixels, MakeTransform(iccProfile, pixels)});
        if (m_entries.size() > kKept) {
            m_entries.pop_back();
        }
        return m_entries.front().transform;
    }

private:
    static constexpr size_t kKept = 8;
    struct Entry {
        QByteArray profile;
        SrgbConversion::Pixels pixels;
        Transform transform; // null: nothing to convert
    };
    std::mutex m_mutex;
    std::list<Entry> m_entries;
};

} // namespace

ProfileColours ColoursOfProfile(const QByteArray& iccProfile) {
    const ProfileHandle profile = OpenProfile(iccProfile);
    return ColoursOf(profile.get());
}

SrgbConversion::SrgbConversion(const QByteArray& iccProfile, Pixels pixels)
    : m_fromCmyk(pixels == Pixels::Cmyk || pixels == Pixels::InvertedCmyk) {
    static TransformCache cache;
    if (!iccProfile.isEmpty()) {
        m_transform = cache.find(iccProfile, pixels);
    }
}

void SrgbConversion::convertRow(uchar* row, int count) const {
    if (m_transform == nullptr || count <= 0) {
        return;
    }
    cmsDoTransform(m_transform.get(), row, row, cmsUInt32Number(count));
    if (m_fromCmyk) {
        // The fourth byte held black ink; as RGB32 it is an opaque alpha.
        auto* pixels = reinterpret_cast<QRgb*>(row);
        for (int x = 0; x < count; ++x) {
            pixels[x] |= 0xff000000u;
        }
    }
}

void SrgbConversion::convert(QImage& picture) const {
    if (m_transform == nullptr || picture.isNull() || picture.depth() != 32) {
        return;
    }
    for (int y = 0; y < picture.height(); ++y) {
        convertRow(picture.scanLine(y), picture.width());
    }
}

void ConvertToSrgb(QImage& rgb32, const QByteArray& iccProfile) {
    SrgbConversion(iccProfile, SrgbConversion::Pixels::Rgb32).convert(rgb32);
}

bool ConvertCmykToSrgb(QImage& cmyk, const QByteArray& iccProfile, bool inverted) {
    using Pixels = SrgbConversion::Pixels;
    const SrgbConversion conversion(iccProfile, inverted ? Pixels::InvertedCmyk : Pixels::Cmyk);
    if (!conversion.converts() || cmyk.isNull() || cmyk.depth() != 32) {
        return false;
    }
    conversion.convert(cmyk);
    return true;
}

} // namespace morvel
