/*
 * A fixed table that pairs a label with encoder options, built once and handed out by reference,
 * plus a function that gets the label back from a row.
 */
#pragma once

#include "support/TestPhotos.h"

#include <string>
#include <vector>

namespace morvel::test {

// The kinds of JPEG file the reader must handle, each written by libjpeg from a test pattern.
struct JpegVariant {
    // Unique among the rows and made of letters and digits only, as GoogleTest requires of
    // parameter names.
    std::string name;
    JpegOptions options;
};

inline const std::vector<JpegVariant>& JpegVariants() {
    // A row sets only what differs from the JpegOptions defaults. Designated initialisers must
    // follow the order of its fields, so progressive stands before arithmetic and ycck.
    static const std::vector<JpegVariant> variants = {
        {"yuv420", {}},
        {"yuv422", {.hSampling = 2, .vSampling = 1}},
        {"yuv444", {.hSampling = 1, .vSampling = 1}},
        {"yuv440", {.hSampling = 1, .vSampling = 2}},
        {"greyscale", {.greyscale = true}},
        {"progressive", {.progressive = true}},
        {"progressive440", {.hSampling = 1, .vSampling = 2, .progressive = true}},
        {"arithmetic", {.arithmetic = true}},
        {"arithmeticProgressive", {.progressive = true, .arithmetic = true}},
        {"restartMarkers", {.restartInterval = 1}},
        {"adobeCmyk", {.cmyk = true}},
        {"adobeYcck", {.ycck = true}},
        {"progressiveYcck", {.progressive = true, .ycck = true}},
        {"exifAndIcc", {.exifAndIcc = true}},
    };
    return variants;
}

inline std::string VariantName(const JpegVariant& variant) {
    return variant.name;
}

} // namespace morvel::test
