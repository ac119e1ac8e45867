// A small TIFF writer for DNG fixtures: one IFD for the sensor data, one SubIFD for a JPEG
// preview, little-endian, every value past four bytes stored after the IFDs.
#include "support/TestDng.h"
#include "support/LittleEndian.h"

#include "support/TestPhotos.h"

#include <QTemporaryDir>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace morvel::test {
namespace {

// Field types as an IFD entry stores them. AppendIfd writes the enum value straight into the
// entry, so the numbers must stay those of the TIFF standard.
enum TiffType : uint16_t {
    TiffByte = 1,
    TiffAscii = 2,
    TiffShort = 3,
    TiffLong = 4,
    TiffRational = 5,
    TiffSRational = 10
};

// One IFD entry before it is laid out. The count is in values of the type, not bytes: three shorts
// are 6 bytes with count 3, and a rational of 8 bytes counts once.
struct TiffEntry {
    uint16_t tag;
    TiffType type;
    std::string value; // the value's bytes, little-endian
    uint32_t count;
};

// Fills in an offset that was written as 0 because its target was not placed yet. It replaces four
// bytes by four, so nothing after them moves and offsets already written stay right; the field
// must already be in out.
void Set32(std::string& out, size_t at, uint32_t value) {
    std::string bytes;
    Put32(bytes, value);
    out.replace(at, 4, bytes);
}

// Each value must fit in 16 bits, although it is passed as 32.
TiffEntry Shorts(uint16_t tag, const std::vector<uint32_t>& values) {
    std::string bytes;
    for (const uint32_t value : values) {
        Put16(bytes, value);
    }
    return {tag, TiffShort, bytes, uint32_t(values.size())};
}

TiffEntry Longs(uint16_t tag, const std::vector<uint32_t>& values) {
    std::string bytes;
    for (const uint32_t value : values) {
        Put32(bytes, value);
    }
    return {tag, TiffLong, bytes, uint32_t(values.size())};
}

TiffEntry Bytes(uint16_t tag, const std::vector<uint8_t>& values) {
    return {tag, TiffByte, std::string(values.begin(), values.end()), uint32_t(values.size())};
}

// TIFF text ends in a NUL that belongs to the count, so "Morvel" is stored as 7 bytes with count
// 7.
TiffEntry Ascii(uint16_t tag, const std::string& text) {
    return {tag, TiffAscii, text + '\0', uint32_t(text.size() + 1)};
}

// Rationals as numerator/denominator pairs.
TiffEntry Rationals(uint16_t tag, TiffType type, const std::vector<int32_t>& pairs) {
    std::string bytes;
    for (const int32_t value : pairs) {
        Put32(bytes, uint32_t(value));
    }
    return {tag, type, bytes, uint32_t(pairs.size() / 2)};
}

// An IFD at the end of out, its values longer than four bytes after it; gives its offset, and in
// patchAt where the value field of patchTag's entry lies, for an offset patched later.
size_t AppendIfd(std::string& out, const std::vector<TiffEntry>& entries, uint16_t patchTag,
                 size_t& patchAt) {
    const size_t start = out.size();
    // The entry count takes 2 bytes, each entry 12 and the next-IFD offset 4. The raw IFD at 8
    // with 23 entries therefore has its long values from 8 + 2 + 276 + 4 = 290.
    const size_t dataStart = start + 2 + entries.size() * 12 + 4;
    std::string data;
    Put16(out, uint32_t(entries.size()));
    for (const TiffEntry& entry : entries) {
        Put16(out, entry.tag);
        Put16(out, entry.type);
        Put32(out, entry.count);
        // Tag, type and count are already out, so the end of out is the value field. Without a
        // matching entry patchAt keeps the caller's value.
        if (entry.tag == patchTag) {
            patchAt = out.size();
        }
        // Up to four bytes sit in the entry itself, at the front of the field and filled up with
        // zeros; a longer value leaves its file offset there instead. One short fits, the
        // preview's {8, 8, 8} with 6 bytes does not.
        if (entry.value.size() <= 4) {
            std::string inPlace = entry.value;
            inPlace.resize(4, '\0');
            out += inPlace;
        } else {
            Put32(out, uint32_t(dataStart + data.size()));
            data += entry.value;
            // TIFF wants values at even offsets, so an odd-length one, such as a 7-byte text, gets
            // a filler byte that its count leaves out.
            if (data.size() % 2 != 0) {
                data.push_back('\0');
            }
        }
    }
    Put32(out, 0); // no next IFD
    out += data;
    return start;
}

// Goes through a temporary file because WriteTestJpeg writes only to a path. The bytes are read
// before the folder is removed on return.
std::string JpegBytesOf(const QImage& picture) {
    QTemporaryDir folder;
    const std::string path = folder.filePath("preview.jpg").toStdString();
    WriteTestJpeg(path, picture, JpegOptions{.quality = 95});
    return ReadBytes(path);
}

// Keeps one channel per pixel, row by row without padding: red at (0, 0), green at (1, 0) and (0,
// 1), blue at (1, 1). The mosaic pattern 0, 1, 1, 2 among the DNG tags must agree with this order.
std::string SensorData(const QImage& picture) {
    std::string data;
    data.reserve(size_t(picture.width()) * size_t(picture.height()) * 2);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            const int value = y % 2 == 0 ? (x % 2 == 0 ? qRed(pixel) : qGreen(pixel))
                                         : (x % 2 == 0 ? qGreen(pixel) : qBlue(pixel));
            // 257 spreads 8 bits over the full 16: 0 stays 0 and 255 becomes 65535, the same
            // figure the DNG tags give in 50717.
            Put16(data, uint32_t(value) * 257);
        }
    }
    return data;
}

} // namespace

// Builds the file in order: header, raw IFD, then the preview's IFD and JPEG if there is one, then
// the sensor data. Offsets that point forward are written as 0 and patched once their target's
// place is known.
std::string DngBytes(const QImage& picture, const DngOptions& options) {
    const uint32_t width = uint32_t(picture.width());
    const uint32_t height = uint32_t(picture.height());
    const std::string sensor = SensorData(picture);
    // The NUL is added apart because a string built from a literal would stop at it. The 8 that
    // follows is the offset of the first IFD, right after this header.
    std::string out = "II*";
    out.push_back('\0');
    Put32(out, 8);

    const bool withPreview = !options.preview.isNull();
    // TIFF wants entries in ascending tag order, so a new tag must go in at its place; 330 and the
    // DNG tags are appended later because they are higher.
    std::vector<TiffEntry> raw{
        Longs(254, {0}),
        Longs(256, {width}),
        Longs(257, {height}),
        Shorts(258, {16}),
        Shorts(259, {1}),
        Shorts(262, {32803}),
        Ascii(271, "Morvel"),
        Ascii(272, "Test Camera"),
        Longs(273, {0}), // patched: the sensor data ends the file
        Shorts(274, {uint32_t(options.orientation)}),
        Shorts(277, {1}),
        Longs(278, {height}),
        Longs(279, {uint32_t(sensor.size())}),
        Shorts(284, {1}),
    };
    if (withPreview) {
        raw.push_back(Longs(330, {0})); // patched: the preview's IFD
    }
    const std::vector<TiffEntry> dngTags{
        Shorts(33421, {2, 2}),
        Bytes(33422, {0, 1, 1, 2}),
        Bytes(50706, {1, 4, 0, 0}),
        Bytes(50707, {1, 1, 0, 0}),
        Ascii(50708, "Morvel Test Camera"),
        Longs(50717, {65535}),
        Rationals(50721, TiffSRational, {1, 1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1, 0, 1, 0, 1, 1, 1}),
        Rationals(50727, TiffRational, {1, 1, 1, 1, 1, 1}),
        Shorts(50778, {21}),
    };
    raw.insert(raw.end(), dngTags.begin(), dngTags.end());
    size_t stripAt = 0;
    AppendIfd(out, raw, 273, stripAt);
    // The SubIFDs entry is found again by searching the IFD: tag 330 comes after 273.
    size_t subIfdAt = 0;
    if (withPreview) {
        // Entries start after the IFD's offset 8 and its 2-byte count, and the value field lies 8
        // bytes into an entry. Tag 330 is at index 14, which gives 10 + 14 * 12 + 8 = 186.
        const size_t entries = 8 + 2;
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i].tag == 330) {
                subIfdAt = entries + i * 12 + 8;
            }
        }
        const std::string jpeg = JpegBytesOf(options.preview.convertToFormat(QImage::Format_RGB32));
        const uint32_t previewWidth = uint32_t(options.preview.width());
        const uint32_t previewHeight = uint32_t(options.preview.height());
        size_t previewStripAt = 0;
        const size_t previewIfd = AppendIfd(
            out,
            {Longs(254, {1}), Longs(256, {previewWidth}), Longs(257, {previewHeight}),
             Shorts(258, {8, 8, 8}), Shorts(259, {7}), Shorts(262, {6}), Longs(273, {0}),
             Shorts(277, {3}), Longs(278, {previewHeight}), Longs(279, {uint32_t(jpeg.size())})},
            273, previewStripAt);
        Set32(out, subIfdAt, uint32_t(previewIfd));
        if (out.size() % 2 != 0) {
            out.push_back('\0');
        }
        Set32(out, previewStripAt, uint32_t(out.size()));
        out += jpeg;
    }
    if (out.size() % 2 != 0) {
        out.push_back('\0');
    }
    // Has to wait until the preview and the filler byte are in, since both move the start of the
    // sensor data.
    Set32(out, stripAt, uint32_t(out.size()));
    // Only the data is cut; tag 279 still states the full size. A 32 x 32 picture has 2048 bytes,
    // and with 0.5 just 1024 of them follow.
    out += sensor.substr(0, size_t(double(sensor.size()) * options.sensorDataKept));
    return out;
}

// An odd side would cut through a 2 x 2 mosaic cell. The check is made here only; DngBytes itself
// takes any size.
void WriteTestDng(const std::string& path, const QImage& picture, const DngOptions& options) {
    if (picture.width() % 2 != 0 || picture.height() % 2 != 0) {
        throw std::runtime_error("A test DNG needs an even width and height");
    }
    WriteBytes(path, DngBytes(picture, options));
}

} // namespace morvel::test
