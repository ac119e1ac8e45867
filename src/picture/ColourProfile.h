#pragma once

#include <QByteArray>
#include <QImage>

namespace morvel {

// The kind of colours an ICC profile describes, as far as the decoders need to know.
enum class ProfileColours { None, Rgb, Grey, Cmyk };

// What the profile describes; None for an empty or unreadable profile and for other colour
// spaces (Lab, ...).
ProfileColours ColoursOfProfile(const QByteArray& iccProfile);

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
