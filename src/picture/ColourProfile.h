#pragma once

#include <QByteArray>
#include <QImage>
#include <memory>

namespace morvel {

// The kind of colours an ICC profile describes, as far as the decoders need to know.
enum class ProfileColours { None, Rgb, Grey, Cmyk };

// What the profile describes; None for an empty or unreadable profile and for other colour
// spaces (Lab, ...).
ProfileColours ColoursOfProfile(const QByteArray& iccProfile);

// The conversion of a photo's pixels from its embedded profile to sRGB (perceptual intent). The
// transform is made once per profile and kept for the photos that follow.
class SrgbConversion {
public:
    // What the pixels to convert hold: Format_RGB32 pixels, either colour or grey (numbers of an
    // RGB profile, or of a grey profile read from their grey, red, green and blue being equal);
    // Format_RGB32 pixels of a colour picture, which a grey profile does not describe; or CMYK
    // bytes in memory order C, M, Y, K, plain or inverted as Adobe writes it (255 = no ink).
    enum class Pixels { Rgb32, ColourRgb32, Cmyk, InvertedCmyk };

    SrgbConversion(const QByteArray& iccProfile, Pixels pixels);

    // Whether it changes anything: false for an empty or unreadable profile, a profile that is
    // sRGB itself, or one whose colours are not those of the pixels.
    bool converts() const { return m_transform != nullptr; }
    // Converts count pixels in place to Format_RGB32 sRGB (CMYK pixels come out opaque).
    void convertRow(uchar* row, int count) const;
    void convert(QImage& picture) const;

private:
    std::shared_ptr<void> m_transform;
    bool m_fromCmyk = false;
};

// Converts a Format_RGB32 picture whose numbers are in the given RGB or grey profile to sRGB, in
// place (perceptual intent). A grey profile reads the picture's grey (red, green and blue equal).
// An empty or unreadable profile, a profile of other colours, or a profile that is sRGB itself
// leaves the picture unchanged. Photos without a profile are taken as sRGB.
void ConvertToSrgb(QImage& rgb32, const QByteArray& iccProfile);

// Converts, in place, a 32-bit picture whose pixels hold CMYK bytes in memory order C, M, Y, K
// (inverted, 255 meaning no ink, when Adobe wrote it) to Format_RGB32 sRGB through the CMYK
// profile. Returns false, leaving the picture as it was, when the profile is not a usable CMYK
// profile.
bool ConvertCmykToSrgb(QImage& cmyk, const QByteArray& iccProfile, bool inverted);

} // namespace morvel
