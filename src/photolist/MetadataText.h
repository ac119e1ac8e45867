#pragma once

#include "photolist/PhotoMetadata.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace morvel {

// "16.05.2026 14:03"; a time taken from the file, not the photo, ends in " (plik)".
QString CaptureTimeText(const CaptureTime& time);
// "1/250 s", "2 s", "1,5 s"; empty for a ratio that says nothing.
QString ShutterText(const Ratio& exposureTime);
// "f/8", "f/5,6".
QString ApertureText(const Ratio& fNumber);
// "50 mm", "4,5 mm".
QString FocalLengthText(const Ratio& focalLength);
// Shutter, aperture, ISO and focal length, those the photo has, joined by ", ".
QString ExposureText(const PhotoMetadata& metadata);
// "★★★☆☆" for 3; empty without a rating.
QString RatingText(int rating);

// Milliseconds since 1970 UTC by which photos are put in the order they were taken: a time with
// its offset is placed exactly, one without is taken as this computer's local time. None for a
// photo whose own metadata has no date (a time from the file does not count).
std::optional<int64_t> CaptureOrderKey(const PhotoMetadata& metadata);

} // namespace morvel
