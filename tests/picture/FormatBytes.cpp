/*
 * Assembles PNG, GIF and TIFF files field by field as byte strings and lets Qt encode the WebP
 * ones. PNG builders frame their parts with PngChunk, which adds the length and CRC, so a file can
 * claim absurd sides and still have intact chunks. Pixel data is zeros throughout the hand-built
 * files, and Deflated shrinks it for PNG and, on request, TIFF. Sizes are written as given,
 * without range checks, and each call works on its own buffers.
 */
#include "picture/FormatBytes.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <QtEndian>
#include <algorithm>
#include <stdexcept>
#include <vector>
#include <zlib.h>

namespace morvel::test {
namespace {

void AppendBigEndian32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(char((value >> shift) & 0xFF));
    }
}

void AppendLittleEndian(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        // Shifting a 64-bit value by 64 or more is undefined, hence the test; TiffWithSamples
        // relies on it to write a run of zeros of arbitrary length.
        out.push_back(i < 8 ? char((value >> (8 * i)) & 0xFF) : '\0'); // wider fields: zeros
    }
}

// beforeData must hold whole chunks, already framed by PngChunk, or be empty.
std::string Png(int width, int height, int bitDepth, const std::string& beforeData) {
    QByteArray header;
    for (const int value : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            header.append(char((value >> shift) & 0xFF));
        }
    }
    header.append(char(bitDepth)).append('\0').append('\0').append('\0').append('\0');
    // Bits round up to whole bytes, plus one filter byte that starts each row: 16385 pixels of 1
    // bit take 2049 + 1 = 2050 bytes.
    const qsizetype rowBytes = (qsizetype(width) * bitDepth + 7) / 8 + 1;
    const QByteArray rows(rowBytes * height, '\0');
    return "\x89PNG\r\n\x1A\n" + PngChunk("IHDR", header) + beforeData +
           PngChunk("IDAT", Deflated(rows)) + PngChunk("IEND", {});
}

} // namespace

QByteArray Deflated(const QByteArray& bytes) {
    // qCompress puts a 4-byte uncompressed length before the zlib stream, which PNG and TIFF
    // readers would not understand. Empty input gives an empty result.
    return qCompress(bytes, 9).mid(4);
}

std::string PngChunk(const char* type, const QByteArray& data) {
    std::string chunk;
    AppendBigEndian32(chunk, uint32_t(data.size()));
    // The CRC covers type and data but not the length, so both are joined first. A chunk without
    // data still takes 12 bytes.
    const std::string body = std::string(type, 4) + data.toStdString();
    chunk += body;
    AppendBigEndian32(
        chunk, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    return chunk;
}

std::string PngHeaderChunk(uint32_t width, uint32_t height, int bitDepth, int colourType) {
    std::string header;
    AppendBigEndian32(header, width);
    AppendBigEndian32(header, height);
    header += {char(bitDepth), char(colourType), '\0', '\0', '\0'};
    return PngChunk("IHDR", QByteArray::fromStdString(header));
}

std::string PngWithTextChunks(int width, int height, const char* chunkType, int count,
                              int inflatedBytes) {
    // Compressed once and repeated in each chunk, so the file stays small while the inflated total
    // grows with count.
    const QByteArray text = Deflated(QByteArray(inflatedBytes, 'a'));
    const bool international = std::string(chunkType) == "iTXt";
    // Keyword, then (iTXt) the compression flag and method, empty language and translated
    // keyword; (zTXt) the compression method.
    const QByteArray data = international ? QByteArray("Comment\0\1\0\0\0", 12) + text
                                          : QByteArray("Comment\0\0", 9) + text;
    std::string chunks;
    for (int i = 0; i < count; ++i) {
        chunks += PngChunk(chunkType, data);
    }
    return Png(width, height, 8, chunks);
}

std::string OneBitPng(int width, int height) {
    return Png(width, height, 1, {});
}

std::string InterlacedPngHeader(uint32_t width, uint32_t height) {
    std::string header;
    AppendBigEndian32(header, width);
    AppendBigEndian32(header, height);
    header += std::string("\x08\0\0\0\x01", 5); // 8 bits of grey, interlaced
    return "\x89PNG\r\n\x1A\n" + PngChunk("IHDR", QByteArray::fromStdString(header)) +
           PngChunk("IEND", {});
}

std::string GifWithScreen(int screenWidth, int screenHeight, int width, int height) {
    std::string gif = "GIF89a";
    AppendLittleEndian(gif, uint64_t(screenWidth), 2);
    AppendLittleEndian(gif, uint64_t(screenHeight), 2);
    gif += std::string("\x80\0\0", 3); // a global table of two colours
    gif += std::string("\0\0\0\xFF\xFF\xFF", 6);
    gif += ',';
    // Left and top offsets of zero put the picture in the screen's top left corner.
    AppendLittleEndian(gif, 0, 4);
    AppendLittleEndian(gif, uint64_t(width), 2);
    AppendLittleEndian(gif, uint64_t(height), 2);
    gif += '\0';
    gif += '\x02'; // minimum code size
    // 3-bit codes: a clear code before every other pixel keeps the code size from growing.
    std::vector<int> codes;
    for (int64_t i = 0; i < int64_t(width) * height; ++i) {
        if (i % 2 == 0) {
            codes.push_back(4);
        }
        codes.push_back(0);
    }
    // With a minimum code size of 2, 4 is the clear code and 5 ends the data.
    codes.push_back(5);
    std::string packed;
    uint32_t bits = 0;
    int count = 0;
    for (const int code : codes) {
        // Codes fill each byte from its lowest bit. Two pixels give codes 4, 0, 0, 5, packed as
        // 0x04 0x0A; the last byte holds the 4 bits left over.
        bits |= uint32_t(code) << count;
        count += 3;
        while (count >= 8) {
            packed.push_back(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    }
    if (count > 0) {
        packed.push_back(char(bits & 0xFF));
    }
    // A block's length is a single byte, so data is split at 255; the zero length written after
    // the loop ends it.
    for (size_t at = 0; at < packed.size(); at += 255) {
        const std::string block = packed.substr(at, 255);
        gif.push_back(char(block.size()));
        gif += block;
    }
    gif += std::string("\0;", 2);
    return gif;
}

std::string TiffWithSamples(int width, int height, int samplesPerPixel, int bitsPerSample,
                            bool deflate) {
    const QByteArray raw(
        qsizetype((int64_t(width) * samplesPerPixel * bitsPerSample + 7) / 8 * height), '\0');
    const QByteArray strip = deflate ? Deflated(raw) : raw;
    // One or two samples are grey and have no extras; from three on, the first three are RGB.
    const int extraSamples = std::max(0, samplesPerPixel - 3);
    // Header, the bits of each sample, the extra samples' kinds, the strip, the directory.
    const uint32_t bitsAt = 8;
    const uint32_t extraAt = bitsAt + 2 * uint32_t(samplesPerPixel);
    const uint32_t stripAt = extraAt + 2 * uint32_t(extraSamples);
    // Offsets are fixed before anything is written, so the writes below must keep this order and
    // these sizes. For 64 x 64 RGB of 8 bits, undeflated, the strip starts at 14 and the directory
    // at 14 + 12288 = 12302.
    uint32_t directoryAt = stripAt + uint32_t(strip.size());
    // TIFF wants the directory at an even offset; the resize below fills the gap with a zero.
    directoryAt += directoryAt & 1;
    std::string tiff("II*\0", 4);
    AppendLittleEndian(tiff, directoryAt, 4);
    for (int i = 0; i < samplesPerPixel; ++i) {
        AppendLittleEndian(tiff, uint64_t(bitsPerSample), 2);
    }
    AppendLittleEndian(tiff, 0, 2 * extraSamples);
    tiff += strip.toStdString();
    tiff.resize(directoryAt, '\0');
    struct Entry {
        uint16_t tag;
        uint16_t type;
        uint32_t count;
        uint32_t value;
    };
    // Tags must ascend. A value of up to 4 bytes sits in the entry itself, a longer one is
    // replaced by its offset: two samples of 8 bits are stored as 0x00080008, three or more point
    // to bitsAt.
    std::vector<Entry> entries{
        {256, 4, 1, uint32_t(width)},
        {257, 4, 1, uint32_t(height)},
        {258, 3, uint32_t(samplesPerPixel),
         samplesPerPixel > 2 ? bitsAt
                             : uint32_t(bitsPerSample) << (samplesPerPixel == 2 ? 16 : 0) |
                                   uint32_t(bitsPerSample)},
        {259, 3, 1, deflate ? 8u : 1u},
        {262, 3, 1, samplesPerPixel >= 3 ? 2u : 1u},
        {273, 4, 1, stripAt},
        {277, 3, 1, uint32_t(samplesPerPixel)},
        {278, 4, 1, uint32_t(height)},
        {279, 4, 1, uint32_t(strip.size())},
        {284, 3, 1, 1},
    };
    if (extraSamples > 0) {
        // Tag 338 is the highest, so appending it keeps the order. Two 16-bit zeros still fit in
        // the entry.
        entries.push_back({338, 3, uint32_t(extraSamples), extraSamples > 2 ? extraAt : 0u});
    }
    AppendLittleEndian(tiff, entries.size(), 2);
    for (const Entry& entry : entries) {
        AppendLittleEndian(tiff, entry.tag, 2);
        AppendLittleEndian(tiff, entry.type, 2);
        AppendLittleEndian(tiff, entry.count, 4);
        AppendLittleEndian(tiff, entry.value, 4);
    }
    // A next-directory offset of zero marks this as the last one.
    AppendLittleEndian(tiff, 0, 4);
    return tiff;
}

std::string WebPWithTrailingZeros(const QImage& picture, int trailingBytes) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "webp");
    // Quality 100 selects lossless coding in Qt's WebP writer.
    writer.setQuality(100);
    if (!writer.write(picture)) {
        throw std::runtime_error("WebP not written: " + writer.errorString().toStdString());
    }
    // The zeros come after encoding, so the RIFF size in the header does not count them.
    return buffer.data().toStdString() + std::string(size_t(trailingBytes), '\0');
}

} // namespace morvel::test
