#pragma once

#include <QImage>
#include <string>

namespace morvel::test {

// A deterministic colourful picture (gradients and blocks) of the given size, Format_RGB32.
QImage MakePattern(int width, int height, unsigned seed = 1);

// How a test JPEG is encoded with libjpeg.
struct JpegOptions {
    int quality = 90;
    int hSampling = 2; // luma sampling factors: 2x2 = 4:2:0, 2x1 = 4:2:2, 1x1 = 4:4:4
    int vSampling = 2;
    bool progressive = false;
    bool greyscale = false;
    bool arithmetic = false;
    int restartInterval = 0; // in MCU rows; 0 = none
    bool cmyk = false;       // Adobe CMYK (inverted, as Photoshop writes it)
    bool ycck = false;       // Adobe YCCK
    bool exifAndIcc = false; // add an APP1 Exif and an APP2 ICC_PROFILE segment
    // Progressive with every bit of every coefficient in a scan of its own: 704 scans for a
    // greyscale file, 2090 for a colour one.
    bool scanPerBit = false;
};

// Writes the picture as a JPEG file; throws std::runtime_error on failure.
void WriteTestJpeg(const std::string& path, const QImage& picture, const JpegOptions& options = {});

// Writes the picture as a BMP file through Qt's writer after converting it to the given format:
// Format_Indexed8 -> 8-bit, Format_Mono -> 1-bit, every other format -> 24-bit (Qt writes no
// 4-bit, 16-bit, 32-bit or RLE bitmaps; tests build those from bytes).
void WriteTestBmp(const std::string& path, const QImage& picture,
                  QImage::Format format = QImage::Format_RGB888);

// Writes bytes to a file (for hand-made or damaged fixtures).
void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);

// Compares two images pixel by pixel (RGB only); on a difference, the text names the first
// differing pixel, its coordinates and both values; empty when equal.
std::string FirstDifference(const QImage& expected, const QImage& actual);

// How far two pictures of one size are apart, over the red, green and blue of every pixel: the
// mean and the largest difference of a channel. Pictures of other sizes are 256 apart at most.
struct PictureDifference {
    double mean = 0;
    int largest = 0;
};
PictureDifference DifferenceOf(const QImage& expected, const QImage& actual);
// DifferenceOf(...).largest.
int LargestDifference(const QImage& expected, const QImage& actual);

// A width x height Format_RGB32 picture of one colour.
QImage SolidPicture(int width, int height, QRgb colour);

// Whether each channel of actual is within tolerance of expected's.
bool IsNearColour(QRgb actual, QRgb expected, int tolerance = 24);

// The JPEG file without its quantization tables: its header reads whole, so its size is known and
// it is taken in, but it cannot be decoded.
std::string WithoutQuantizationTables(const std::string& jpeg);

} // namespace morvel::test
