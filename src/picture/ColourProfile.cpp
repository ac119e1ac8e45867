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
    constexpr std::array kColorants{cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                    cmsSigBlueColorantTag};
    constexpr std::array kCurves{cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    for (size_t i = 0; i < kColorants.size(); ++i) {
        if (!NearXyz(static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, kColorants[i])),
                     static_cast<const cmsCIEXYZ*>(cmsReadTag(srgb.get(), kColorants[i]))) ||
            !NearCurve(static_cast<const cmsToneCurve*>(cmsReadTag(profile, kCurves[i])),
                       static_cast<const cmsToneCurve*>(cmsReadTag(srgb.get(), kCurves[i])))) {
            return false;
        }
    }
    return true;
}

// The transform from a profile to sRGB for pixels in the given layout; null when the profile
// needs none (sRGB) or cannot be used.
Transform MakeTransform(const QByteArray& iccProfile, cmsUInt32Number inputFormat) {
    const ProfileHandle profile = OpenProfile(iccProfile);
    if (profile == nullptr || IsSrgb(profile.get())) {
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
    Transform find(const QByteArray& iccProfile, cmsUInt32Number inputFormat) {
        const std::lock_guard lock(m_mutex);
        const auto match = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
            return e.inputFormat == inputFormat && e.profile == iccProfile;
        });
        if (match != m_entries.end()) {
            m_entries.splice(m_entries.begin(), m_entries, match);
            return m_entries.front().transform;
        }
        // Made under the lock, so that threads meeting a new profile together make it once.
        m_entries.push_front({iccProfile, inputFormat, MakeTransform(iccProfile, inputFormat)});
        if (m_entries.size() > kKept) {
            m_entries.pop_back();
        }
        return m_entries.front().transform;
    }

private:
    static constexpr size_t kKept = 8;
    struct Entry {
        QByteArray profile;
        cmsUInt32Number inputFormat;
        Transform transform; // null: nothing to convert
    };
    std::mutex m_mutex;
    std::list<Entry> m_entries;
};

Transform TransformFor(const QByteArray& iccProfile, cmsUInt32Number inputFormat) {
    static TransformCache cache;
    return cache.find(iccProfile, inputFormat);
}

void TransformRows(const Transform& transform, QImage& picture) {
    const auto width = cmsUInt32Number(picture.width());
    for (int y = 0; y < picture.height(); ++y) {
        uchar* row = picture.scanLine(y);
        cmsDoTransform(transform.get(), row, row, width);
    }
}

} // namespace

ProfileColours ColoursOfProfile(const QByteArray& iccProfile) {
    const ProfileHandle profile = OpenProfile(iccProfile);
    return ColoursOf(profile.get());
}

void ConvertToSrgb(QImage& rgb32, const QByteArray& iccProfile) {
    if (iccProfile.isEmpty() || rgb32.isNull() || rgb32.depth() != 32) {
        return;
    }
    const ProfileColours colours = ColoursOfProfile(iccProfile);
    if (colours != ProfileColours::Rgb && colours != ProfileColours::Grey) {
        return;
    }
    const Transform transform =
        TransformFor(iccProfile, colours == ProfileColours::Rgb ? kRgb32Format : kGrey32Format);
    if (transform != nullptr) {
        TransformRows(transform, rgb32);
    }
}

bool ConvertCmykToSrgb(QImage& cmyk, const QByteArray& iccProfile, bool inverted) {
    if (cmyk.isNull() || cmyk.depth() != 32 ||
        ColoursOfProfile(iccProfile) != ProfileColours::Cmyk) {
        return false;
    }
    const Transform transform = TransformFor(iccProfile, inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8);
    if (transform == nullptr) {
        return false;
    }
    TransformRows(transform, cmyk);
    // The fourth byte held black ink; as RGB32 it is an opaque alpha.
    for (int y = 0; y < cmyk.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(cmyk.scanLine(y));
        for (int x = 0; x < cmyk.width(); ++x) {
            row[x] |= 0xff000000u;
        }
    }
    return true;
}

} // namespace morvel
