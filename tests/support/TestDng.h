#pragma once

#include <QImage>
#include <string>

namespace morvel::test {

// How a test DNG is written.
struct DngOptions {
    // The TIFF Orientation of the raw picture (EXIF numbering), which its preview shares.
    int orientation = 1;
    // The embedded preview, written as a baseline JPEG in a SubIFD; none when null.
    QImage preview;
    // Keeps only this share of the sensor data's bytes (which end the file), as a copy broken
    // off would; 1 keeps them all.
    double sensorDataKept = 1.0;
};

// The bytes of a small DNG: the picture's pixels laid out as 16-bit sensor data under an RGGB
// colour filter mosaic (red at even rows and columns, blue at odd ones), uncompressed, with an
// identity colour matrix and a neutral white balance, so that developing it gives back roughly the
// picture (its width and height even, at least 32).
std::string DngBytes(const QImage& picture, const DngOptions& options = {});

// Writes DngBytes to a file; throws std::runtime_error on failure.
void WriteTestDng(const std::string& path, const QImage& picture, const DngOptions& options = {});

} // namespace morvel::test
