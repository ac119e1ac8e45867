// Photo fixtures made on the fly: patterns, JPEG files written with libjpeg directly (so every
// encoder option can be chosen), BMP files through Qt's writer, and a pixel comparison that names
// the first difference.
#include "support/TestPhotos.h"

#include <QImageWriter>
#include <QString>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>

namespace morvel::test {
namespace {

// ---------------------------------------------------------------------------------------------
// Pattern

unsigned Mix(unsigned a, unsigned b, unsigned c) {
    // Unsigned arithmetic wraps, so the result is defined and repeatable. The added constants keep
    // a zero b or c from dropping out, and the shifts carry high bits down into the low byte,
    // which is the part PatternPixel uses.
    unsigned h =
        a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// Red climbs from left to right and green from top to bottom, both shifted by the seed and wrapped
// at 256. With width 64 and seed 1, x = 54 gives 216 + 37 = 253 and x = 55 gives 257, so 1. Blue
// is a checkerboard of 7 x 5 blocks: one half has hashed values, the other a fixed 48.
QRgb PatternPixel(int x, int y, int width, int height, unsigned seed) {
    const int red = (x * 256 / width + static_cast<int>(seed * 37)) & 0xFF;
    const int green = (y * 256 / height + static_cast<int>(seed * 91)) & 0xFF;
    const unsigned block = Mix(static_cast<unsigned>(x / 7), static_cast<unsigned>(y / 5), seed);
    const int blue = ((x / 7 + y / 5) % 2 == 0) ? static_cast<int>(block & 0xFF) : 48;
    return qRgb(red, green, blue);
}

// ---------------------------------------------------------------------------------------------
// JPEG writing

struct TestErrorManager {
    // Must stay the first member: libjpeg knows only the address of base, and JumpOnError casts
    // that back to the whole struct.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit does not return, and its default ends the process. This one
// keeps the message for WriteTestJpeg's exception, then jumps back to the setjmp in Compress.
void JumpOnError(j_common_ptr cinfo) {
    auto* manager = reinterpret_cast<TestErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, manager->message);
    std::longjmp(manager->jump, 1);
}

// Keeps libjpeg's warnings and trace messages out of the test output.
void IgnoreMessage(j_common_ptr, int) {}

// The encoder and its memory output; released in every case.
struct TestEncoder {
    jpeg_compress_struct cinfo{};
    TestErrorManager errors{};
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    std::vector<jpeg_scan_info> scans; // a scan script of our own, when there is one

    TestEncoder() {
        // jpeg_std_error fills in every handler, so ours are set after it, and cinfo.err must be
        // set before jpeg_create_compress, which may already report through it.
        cinfo.err = jpeg_std_error(&errors.base);
        errors.base.error_exit = JumpOnError;
        errors.base.emit_message = IgnoreMessage;
        jpeg_create_compress(&cinfo);
    }
    // jpeg_mem_dest leaves its buffer to the caller, and jpeg_destroy_compress does not release
    // it. If nothing was encoded the pointer is null, which free accepts.
    ~TestEncoder() {
        jpeg_destroy_compress(&cinfo);
        std::free(output);
    }
    // A copy would have a cinfo.err pointing into the other object and would free the same output
    // twice.
    TestEncoder(const TestEncoder&) = delete;
    TestEncoder& operator=(const TestEncoder&) = delete;
};

// Samples handed to libjpeg: interleaved rows of `components` bytes a pixel.
struct Samples {
    std::vector<JSAMPLE> bytes;
    int components = 3;
    J_COLOR_SPACE colourSpace = JCS_RGB;
};

// Adobe CMYK as Photoshop stores it: inverted, so that r = c * k / 255 gives back the colour.
void AppendInvertedCmyk(std::vector<JSAMPLE>& out, QRgb pixel) {
    // The brightest channel becomes K, and the others are scaled up against it with rounding. For
    // (200, 100, 50) K is 200 and C, M, Y are 255, 128, 64; multiplying back gives 200, 100, 50.
    // Black has K = 0 and would divide by zero, so its inks are set to 0.
    const int brightest = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    const auto scaled = [brightest](int value) {
        return static_cast<JSAMPLE>(brightest == 0 ? 0 : (value * 255 + brightest / 2) / brightest);
    };
    out.push_back(scaled(qRed(pixel)));
    out.push_back(scaled(qGreen(pixel)));
    out.push_back(scaled(qBlue(pixel)));
    out.push_back(static_cast<JSAMPLE>(brightest));
}

// Rows are packed without padding, unlike QImage's, because Compress steps through them by width *
// components. The conversion to RGB32 is what allows each row to be read as QRgb.
Samples MakeSamples(const QImage& picture, bool cmyk) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    Samples samples;
    samples.components = cmyk ? 4 : 3;
    samples.colourSpace = cmyk ? JCS_CMYK : JCS_RGB;
    samples.bytes.reserve(static_cast<size_t>(rgb.width()) * rgb.height() * samples.components);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (cmyk) {
                AppendInvertedCmyk(samples.bytes, row[x]);
            } else {
                samples.bytes.push_back(static_cast<JSAMPLE>(qRed(row[x])));
                samples.bytes.push_back(static_cast<JSAMPLE>(qGreen(row[x])));
                samples.bytes.push_back(static_cast<JSAMPLE>(qBlue(row[x])));
            }
        }
    }
    return samples;
}

// The length 32 is given because the text is full of NULs and would otherwise end after "Exif".
// The orientation it holds is 6, a quarter turn, so a reader that honours it shows width and
// height swapped.
const std::string& ExifSegment() {
    // "Exif\0\0" and a little-endian TIFF header with one IFD holding only an orientation tag.
    static const std::string segment(
        "Exif\0\0II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0"
        "\0\0\0\0",
        32);
    return segment;
}

// The first flag that is set wins: greyscale, then ycck, then cmyk. With none, the choice of
// jpeg_set_defaults stands. Sampling factors come last because jpeg_set_colorspace resets them.
void SetColourSpace(jpeg_compress_struct& cinfo, const JpegOptions& options) {
    if (options.greyscale) {
        jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
    } else if (options.ycck) {
        jpeg_set_colorspace(&cinfo, JCS_YCCK);
    } else if (options.cmyk) {
        jpeg_set_colorspace(&cinfo, JCS_CMYK);
    }
    if (!options.greyscale && !options.cmyk) {
        cinfo.comp_info[0].h_samp_factor = options.hSampling;
        cinfo.comp_info[0].v_samp_factor = options.vSampling;
        // K carries detail as Y does, so it gets the same factors; the two chroma components keep
        // 1 x 1 and are the ones reduced.
        if (options.ycck) {
            cinfo.comp_info[3].h_samp_factor = options.hSampling;
            cinfo.comp_info[3].v_samp_factor = options.vSampling;
        }
    }
}

// All libjpeg calls; no object with a destructor lives in this frame, so the error jump may
// leave it.
bool Compress(TestEncoder& encoder, const Samples& samples, int width, int height,
              const JpegOptions& options) {
    jpeg_compress_struct& cinfo = encoder.cinfo;
    // The first pass returns 0 and goes on; an error in a later libjpeg call comes back here with
    // 1. It has to stand before the first of those calls, or JumpOnError would have nowhere valid
    // to go.
    if (setjmp(encoder.errors.jump) != 0) {
        return false;
    }
    jpeg_mem_dest(&cinfo, &encoder.output, &encoder.outputSize);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = samples.components;
    cinfo.in_color_space = samples.colourSpace;
    // Needs in_color_space, from which it picks the file's colour space, and overwrites the other
    // settings, so all options are applied after it.
    jpeg_set_defaults(&cinfo);
    SetColourSpace(cinfo, options);
    // TRUE holds the table entries to 255, the limit for baseline files, even at very low quality.
    jpeg_set_quality(&cinfo, options.quality, TRUE);
    cinfo.arith_code = options.arithmetic ? TRUE : FALSE;
    cinfo.restart_in_rows = options.restartInterval;
    if (options.progressive) {
        // The scan script depends on the number of components and the colour space, so
        // SetColourSpace must have run.
        jpeg_simple_progression(&cinfo);
    }
    // Replaces a script set just above. libjpeg keeps only the pointer, so the scans live in the
    // encoder, which outlasts the compression.
    if (!encoder.scans.empty()) {
        cinfo.scan_info = encoder.scans.data();
        cinfo.num_scans = static_cast<int>(encoder.scans.size());
    }
    jpeg_start_compress(&cinfo, TRUE);
    // Extra markers can be written only between jpeg_start_compress and the first row.
    if (options.exifAndIcc) {
        const std::string& exif = ExifSegment();
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(exif.data()),
                          static_cast<unsigned>(exif.size()));
        // Just a 128-byte ICC header whose first four bytes give its own size, 128, big-endian.
        static const JOCTET profile[128] = {0, 0, 0, 128, 'l', 'c', 'm', 's'};
        jpeg_write_icc_profile(&cinfo, profile, sizeof profile);
    }
    const size_t stride = static_cast<size_t>(width) * samples.components;
    // libjpeg advances next_scanline itself. Its row type is not const, hence the cast, though the
    // encoder only reads the samples.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPLE*>(samples.bytes.data()) + cinfo.next_scanline * stride;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Flushes the last data and sets the encoder's output and outputSize; before this call they
    // are not final.
    jpeg_finish_compress(&cinfo);
    return true;
}

// Successive approximation from bit 10 down to bit 0: the DC of all components together, then
// each AC coefficient of each component alone.
constexpr int kTopBit = 10;

// Each coefficient takes 11 scans, one per bit from 10 to 0. One component gives 11 + 63 * 11 =
// 704 scans and three give 11 + 3 * 693 = 2090. The DC scans must come first, as a component's AC
// scans may not precede its DC.
std::vector<jpeg_scan_info> ScanPerBitScript(int components) {
    std::vector<jpeg_scan_info> scans;
    const auto add = [&scans](int count, int coefficient, int ah, int al) {
        jpeg_scan_info scan{};
        scan.comps_in_scan = count;
        for (int i = 0; i < MAX_COMPS_IN_SCAN; ++i) {
            scan.component_index[i] = i;
        }
        scan.Ss = coefficient;
        scan.Se = coefficient;
        scan.Ah = ah;
        scan.Al = al;
        scans.push_back(scan);
    };
    for (int bit = kTopBit; bit >= 0; --bit) {
        // Ah is the bit the previous scan reached, and 0 marks a coefficient's first scan: (0,
        // 10), then (10, 9), down to (1, 0). Each refinement may go down by just one bit.
        add(components, 0, bit == kTopBit ? 0 : bit + 1, bit);
    }
    for (int component = 0; component < components; ++component) {
        for (int coefficient = 1; coefficient < DCTSIZE2; ++coefficient) {
            for (int bit = kTopBit; bit >= 0; --bit) {
                add(1, coefficient, bit == kTopBit ? 0 : bit + 1, bit);
                // add numbers the components from 0, which suits the shared DC scans; an AC scan
                // may hold one component only, so its index is put right here.
                scans.back().component_index[0] = component;
            }
        }
    }
    return scans;
}

// The mask drops alpha, so 0xFF102030 reads "#102030".
std::string Hex(QRgb pixel) {
    char text[16];
    std::snprintf(text, sizeof text, "#%06x", pixel & 0xFFFFFFu);
    return text;
}

} // namespace

QImage MakePattern(int width, int height, unsigned seed) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            row[x] = PatternPixel(x, y, width, height, seed);
        }
    }
    return picture;
}

void WriteTestJpeg(const std::string& path, const QImage& picture, const JpegOptions& options) {
    // YCCK also starts from CMYK samples; libjpeg converts them while encoding.
    const Samples samples = MakeSamples(picture, options.cmyk || options.ycck);
    TestEncoder encoder;
    if (options.scanPerBit) {
        // The script must match the components in the file, not in the samples: a greyscale file
        // has one although its samples are RGB.
        encoder.scans = ScanPerBitScript(options.greyscale ? 1 : samples.components);
    }
    if (!Compress(encoder, samples, picture.width(), picture.height(), options)) {
        // The throw happens here, outside Compress, so that the samples and the encoder are
        // destroyed normally; the error jump would skip destructors.
        throw std::runtime_error("Cannot encode test JPEG " + path + ": " + encoder.errors.message);
    }
    WriteBytes(path,
               std::string(reinterpret_cast<const char*>(encoder.output), encoder.outputSize));
}

void WriteTestBmp(const std::string& path, const QImage& picture, QImage::Format format) {
    QImageWriter writer(QString::fromStdString(path), "bmp");
    if (!writer.write(picture.convertToFormat(format))) {
        throw std::runtime_error("Cannot write test BMP " + path + ": " +
                                 writer.errorString().toStdString());
    }
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing first flushes the buffer, so the check also catches a write that fails only then,
    // such as on a full disk.
    file.close();
    if (!file) {
        throw std::runtime_error("Cannot write " + path);
    }
}

// A file that cannot be opened throws; an empty one gives an empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("Cannot read " + path);
    }
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Goes row by row from the top left and stops at the first difference. Sizes are compared first,
// which also keeps the row reads within both pictures. Alpha is masked off, since RGB32 leaves it
// without meaning.
std::string FirstDifference(const QImage& expected, const QImage& actual) {
    std::ostringstream text;
    if (expected.size() != actual.size()) {
        text << "size differs: expected " << expected.width() << "x" << expected.height()
             << ", actual " << actual.width() << "x" << actual.height();
        return text.str();
    }
    const QImage left = expected.convertToFormat(QImage::Format_RGB32);
    const QImage right = actual.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < left.height(); ++y) {
        const auto* leftRow = reinterpret_cast<const QRgb*>(left.constScanLine(y));
        const auto* rightRow = reinterpret_cast<const QRgb*>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x) {
            if ((leftRow[x] & 0xFFFFFFu) != (rightRow[x] & 0xFFFFFFu)) {
                text << "first difference at (" << x << ", " << y << "): expected "
                     << Hex(leftRow[x]) << ", actual " << Hex(rightRow[x]);
                return text.str();
            }
        }
    }
    return {};
}

PictureDifference DifferenceOf(const QImage& expected, const QImage& actual) {
    PictureDifference difference;
    if (expected.size() != actual.size()) {
        // One more than two channels can differ, so no tolerance up to 255 accepts it. The mean
        // stays 0 here, so a caller that checks the mean alone would not notice the wrong size.
        difference.largest = 256;
        return difference;
    }
    int64_t sum = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb a = expected.pixel(x, y);
            const QRgb b = actual.pixel(x, y);
            for (const int d : {qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b)}) {
                sum += std::abs(d);
                difference.largest = std::max(difference.largest, std::abs(d));
            }
        }
    }
    // Averages over channels, not pixels: in a 2 x 2 picture with a single channel off by 12, the
    // mean is 12 / 12 = 1 while largest is 12.
    difference.mean = double(sum) / (3.0 * expected.width() * expected.height());
    return difference;
}

int LargestDifference(const QImage& expected, const QImage& actual) {
    return DifferenceOf(expected, actual).largest;
}

QImage SolidPicture(int width, int height, QRgb colour) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// The tolerance is inclusive and holds for each channel by itself; alpha is not compared.
bool IsNearColour(QRgb actual, QRgb expected, int tolerance) {
    return std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
           std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
           std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

// Copies the two-byte start marker, then walks the segments by their lengths and leaves out those
// with marker 0xDB. If no scan follows, it returns the segments kept so far.
std::string WithoutQuantizationTables(const std::string& jpeg) {
    std::string kept = jpeg.substr(0, 2);
    size_t at = 2;
    while (at + 4 <= jpeg.size()) {
        const auto marker = static_cast<unsigned char>(jpeg[at + 1]);
        // The walk must stop here, because the data after a scan header has no segment lengths to
        // follow.
        if (marker == 0xDA) { // start of scan: the rest is entropy-coded data
            return kept + jpeg.substr(at);
        }
        // The length is big-endian and counts its own two bytes but not the marker, hence 2 +
        // length. A segment with one 8-bit table states 67 and takes 69 bytes.
        const size_t length = static_cast<unsigned char>(jpeg[at + 2]) * 256u +
                              static_cast<unsigned char>(jpeg[at + 3]);
        if (marker != 0xDB) {
            kept += jpeg.substr(at, 2 + length);
        }
        at += 2 + length;
    }
    return kept;
}

} // namespace morvel::test
