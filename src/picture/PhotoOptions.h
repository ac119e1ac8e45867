#pragma once

namespace morvel {

// How photos are read. Every option is off by default, and with all of them off a photo is read
// exactly as it is stored: its rows as they lie in the file, its numbers taken as sRGB, shrunk by
// nearest neighbour, and only JPEG and BMP files taken in.
struct PhotoOptions {
    // Turns each photo upright by the orientation it carries (EXIF Orientation 1..8); sizes are
    // then the upright ones.
    bool autoOrient = false;
    // Converts the colours of a photo with an embedded ICC profile (RGB, grey or CMYK) to sRGB.
    bool convertToSrgb = false;
    // Shrinks with a Lanczos-3 filter widened to average the source under each cell pixel, from a
    // reduced-size decode where the codec offers one, instead of nearest-neighbour sampling.
    bool smoothShrink = false;
    // Also takes in PNG, GIF (first frame), TIFF, WebP, HEIC/HEIF and AVIF.
    bool allFormats = false;
    // Also takes in camera RAW files (CR2, CR3, NEF, ARW, DNG, RAF, ORF, RW2 and the other
    // formats LibRaw reads), drawn from the preview the camera embeds.
    bool rawFiles = false;

    bool operator==(const PhotoOptions&) const = default;
};

} // namespace morvel
