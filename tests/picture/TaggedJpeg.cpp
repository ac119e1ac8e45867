/*
 * Builds JPEG files for tests in memory, with a chosen orientation, colour layout and ICC profile.
 * WriteTaggedJpeg prepares the Exif payload and the packed samples first, has Compress run libjpeg
 * over them, and then writes the encoder's buffer to disk. A libjpeg error jumps back into
 * Compress, which returns false, and becomes an exception only outside the setjmp region. The
 * segment helpers work on finished bytes instead, so callers can put hand-made markers into a JPEG
 * that is already encoded.
 */
#include "picture/TaggedJpeg.h"

#include "support/TestPhotos.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <stdexcept>
#include <vector>

namespace morvel::test {
namespace {

// Appends numbers in the byte order chosen at construction, which holds for the whole block.
class TiffWriter {
public:
    explicit TiffWriter(bool bigEndian) : m_bigEndian(bigEndian) {}

    void number(uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            // For 0x0112 in two bytes the shifts are 8, 0 in big-endian order, giving 01 12, and
            // 0, 8 in little-endian, giving 12 01.
            const int shift = 8 * (m_bigEndian ? bytes - 1 - i : i);
            m_bytes.push_back(char((value >> shift) & 0xff));
        }
    }
    // One IFD entry whose value fits in its four bytes.
    void entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value, int valueBytes) {
        number(tag, 2);
        number(type, 2);
        number(count, 4);
        // A short value sits at the start of the four-byte field, with the padding after it:
        // orientation 6 in big-endian is 00 06 00 00. Written as one four-byte number it would
        // read back as 0.
        number(value, valueBytes);
        number(0, 4 - valueBytes);
    }
    std::string bytes() const { return m_bytes; }

private:
    bool m_bigEndian;
    std::string m_bytes;
};

// Owns the libjpeg state, the jump target and the output buffer. It lives in the caller of
// Compress, so its destructor runs after a failed encode too. It must not be copied or moved, as
// cinfo points into it.
struct Encoder {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    std::jmp_buf jump{};
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;

    Encoder() {
        cinfo.err = jpeg_std_error(&errors);
        // The default handler would end the process. libjpeg does not expect this one to return,
        // hence the jump.
        errors.error_exit = [](j_common_ptr common) {
            std::longjmp(static_cast<Encoder*>(common->client_data)->jump, 1);
        };
        jpeg_create_compress(&cinfo);
        cinfo.client_data = this;
    }
    ~Encoder() {
        jpeg_destroy_compress(&cinfo);
        // jpeg_mem_dest allocates the buffer with malloc and leaves it to the caller; destroying
        // the compressor does not free it.
        std::free(output);
    }
};

// Packs the rows without padding, which the stride in Compress relies on. Pixels must be 32 bits
// wide; for CMYK their four bytes are taken in memory order as the four samples, unconverted.
std::vector<JSAMPLE> Samples(const QImage& picture, const PhotoTags& tags) {
    std::vector<JSAMPLE> bytes;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (tags.cmyk) {
                const auto* pixel = reinterpret_cast<const uchar*>(row + x);
                bytes.insert(bytes.end(), pixel, pixel + 4);
            } else if (tags.greyscale) {
                bytes.push_back(JSAMPLE(qGreen(row[x])));
            } else {
                bytes.insert(bytes.end(), {JSAMPLE(qRed(row[x])), JSAMPLE(qGreen(row[x])),
                                           JSAMPLE(qBlue(row[x]))});
            }
        }
    }
    return bytes;
}

// Only libjpeg calls between the setjmp and its end.
bool Compress(Encoder& encoder, const std::vector<JSAMPLE>& samples, const QImage& picture,
              const PhotoTags& tags, const std::string& exif, const QByteArray& iccProfile) {
    jpeg_compress_struct& cinfo = encoder.cinfo;
    // Returns 0 at first and 1 after an error. A jump past objects with destructors would be
    // undefined, so none may be created below.
    if (setjmp(encoder.jump) != 0) {
        return false;
    }
    jpeg_mem_dest(&cinfo, &encoder.output, &encoder.outputSize);
    cinfo.image_width = JDIMENSION(picture.width());
    cinfo.image_height = JDIMENSION(picture.height());
    cinfo.input_components = tags.cmyk ? 4 : tags.greyscale ? 1 : 3;
    cinfo.in_color_space = tags.cmyk ? JCS_CMYK : tags.greyscale ? JCS_GRAYSCALE : JCS_RGB;
    // Derives its settings from in_color_space, so that must be set before, and the sampling and
    // quality after, or they would be overwritten.
    jpeg_set_defaults(&cinfo);
    if (tags.cmyk) {
        jpeg_set_colorspace(&cinfo, JCS_CMYK); // writes the Adobe marker
    } else if (!tags.greyscale) {
        // The default for colour is 2 x 2, which halves the chroma both ways; 1 x 1 keeps it at
        // full resolution.
        cinfo.comp_info[0].h_samp_factor = 1;
        cinfo.comp_info[0].v_samp_factor = 1;
    }
    jpeg_set_quality(&cinfo, tags.quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // libjpeg takes extra markers only between jpeg_start_compress and the first scanline.
    if (!exif.empty()) {
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(exif.data()),
                          unsigned(exif.size()));
    }
    if (!iccProfile.isEmpty()) {
        jpeg_write_icc_profile(&cinfo, reinterpret_cast<const JOCTET*>(iccProfile.data()),
                               unsigned(iccProfile.size()));
    }
    const size_t stride = size_t(picture.width()) * size_t(cinfo.input_components);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPLE*>(samples.data()) + cinfo.next_scanline * stride;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

} // namespace

std::string ExifPayload(int orientation, bool bigEndian) {
    constexpr uint16_t kShort = 3;
    constexpr uint16_t kLong = 4;
    TiffWriter tiff(bigEndian);
    tiff.number(bigEndian ? 0x4d4d : 0x4949, 2); // "MM" or "II" either way round
    tiff.number(42, 2);
    // Offsets count from the byte-order mark, not from "Exif": 2 + 2 + 4 = 8.
    tiff.number(8, 4); // IFD0 right after the header
    // Must equal the number of entries below, which TIFF wants in ascending order of tag.
    tiff.number(3, 2);
    tiff.entry(0x0100, kLong, 1, 4000, 4); // ImageWidth
    tiff.entry(0x0101, kLong, 1, 3000, 4); // ImageLength
    tiff.entry(0x0112, kShort, 1, uint32_t(orientation), 2);
    tiff.number(0, 4); // no next IFD
    // The explicit length keeps both zero bytes, at which a plain C string would end.
    return std::string("Exif\0\0", 6) + tiff.bytes();
}

// The length counts its own two bytes but not the marker: a payload of 56 bytes states 58. It has
// 16 bits, so a payload can be at most 65533 bytes.
std::string Segment(int marker, const std::string& payload) {
    const size_t length = payload.size() + 2;
    std::string segment = {char(0xff), char(marker), char(length >> 8), char(length & 0xff)};
    return segment + payload;
}

// Sequence and count are not checked against each other, so a test can build incomplete or
// misordered profiles.
std::string IccChunk(int sequence, int count, const std::string& data) {
    return std::string("ICC_PROFILE\0", 12) + char(sequence) + char(count) + data;
}

// The segments keep their order and come before everything the encoder wrote, its own header
// included.
std::string WithSegmentsAtStart(const std::string& jpeg, const std::vector<std::string>& segments) {
    std::string file = jpeg.substr(0, 2); // the start marker
    for (const std::string& segment : segments) {
        file += segment;
    }
    return file + jpeg.substr(2);
}

void WriteTaggedJpeg(const std::string& path, const QImage& picture, const PhotoTags& tags,
                     const QByteArray& iccProfile) {
    const std::string exif =
        tags.orientation > 0 ? ExifPayload(tags.orientation, tags.bigEndianExif) : std::string();
    const std::vector<JSAMPLE> samples = Samples(picture, tags);
    Encoder encoder;
    if (!Compress(encoder, samples, picture, tags, exif, iccProfile)) {
        throw std::runtime_error("Cannot encode test JPEG " + path);
    }
    WriteBytes(path, std::string(reinterpret_cast<const char*>(encoder.output),
                                 size_t(encoder.outputSize)));
}

} // namespace morvel::test
