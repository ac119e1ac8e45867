#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace morvel {

// How the first picture of a TIFF file lays out its samples, from the tags of its first
// directory, read without libtiff.
struct TiffLayout {
    int64_t width = 0;
    int64_t height = 0;
    int64_t samplesPerPixel = 1;
    int64_t bitsPerSample = 1; // the largest of the samples'
    // Bytes of one strip or tile decoded: libtiff holds one whole while Qt reads the picture.
    int64_t chunkBytes = 0;
};

// The most samples a photo's pixel has (CMYK and alpha) and the most bits a sample has.
inline constexpr int64_t kMaxTiffSamplesPerPixel = 5;
inline constexpr int64_t kMaxTiffBitsPerSample = 32;

// The layout of the file's first directory; nullopt when its header or first directory cannot
// be read (the reader then refuses it itself).
std::optional<TiffLayout> ReadTiffLayout(std::FILE* file, int64_t fileBytes);

// Why a layout cannot be a photo ("Its pixels have 64 samples, more than the 5 of a photo."),
// empty when it can.
std::string TiffLayoutRefusal(const TiffLayout& layout);

} // namespace morvel
