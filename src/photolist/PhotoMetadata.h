#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace morvel {

// When a photo was taken, as its camera wrote it (wall-clock time where it was taken).
struct CaptureTime {
    int year = 0;
    int month = 0; // 1..12
    int day = 0;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;                 // from the sub-second field, 0 without it
    std::optional<int> utcOffsetMinutes; // from the offset field, none without it
    bool fromFileTime = false;           // no date in the photo: the file's modification time
    bool operator==(const CaptureTime&) const = default;
};

// A rational of the photo's metadata (exposure time 1/250, aperture 8/1, focal length 50/1).
struct Ratio {
    int64_t numerator = 0;
    int64_t denominator = 0;
    bool operator==(const Ratio&) const = default;
};

// What a photo's file says about the photo beyond its pixels. Texts are UTF-8; an empty text, a
// ratio with a zero part, a zero ISO and a rating of -1 mean that the photo does not say.
struct PhotoMetadata {
    std::optional<CaptureTime> captured;
    std::string camera; // Make and Model, the maker said once
    std::string lens;
    Ratio exposureTime; // seconds
    Ratio fNumber;
    int iso = 0;
    Ratio focalLength; // millimetres
    std::string title; // the first of title, description, caption, image description
    int rating = -1;   // 0..5
    bool operator==(const PhotoMetadata&) const = default;
};

} // namespace morvel
