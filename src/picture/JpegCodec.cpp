// JPEG reading on libjpeg: header-only size, full decode and the sampled decode that never holds
// the full-size picture. Writing is in JpegWriter.cpp.
#include "picture/JpegCodec.h"

#include "picture/JpegDecompressor.h"
#include "picture/PictureError.h"
#include "picture/Raster.h"

#include <cstring>
#include <numeric>
#include <vector>

namespace morvel {
namespace {

constexpr const char* kMemoryName = "<memory>";

// CMYK stored inverted (as Adobe writes it): 255 means no ink, so each value is the light its
// ink lets through, and a channel is that light times the light the black ink lets through.
QRgb InvertedCmykToRgb(const uint8_t* cmyk) {
    const int black = cmyk[3];
    return qRgb(cmyk[0] * black / 255, cmyk[1] * black / 255, cmyk[2] * black / 255);
}

QRgb CmykToRgb(const uint8_t* cmyk) {
    const uint8_t inverted[4] = {uint8_t(255 - cmyk[0]), uint8_t(255 - cmyk[1]),
                                 uint8_t(255 - cmyk[2]), uint8_t(255 - cmyk[3])};
    return InvertedCmykToRgb(inverted);
}

// Writes the pixels of a decoded scanline at the given source columns to out.
void StoreColumns(const std::vector<QRgb>& row, JpegRowFormat format,
                  const std::vector<int>& columns, QRgb* out) {
    const size_t count = columns.size();
    const auto* bytes = reinterpret_cast<const uint8_t*>(row.data());
    switch (format) {
    case JpegRowFormat::Rgb32:
        for (size_t i = 0; i < count; ++i) {
            out[i] = row[size_t(columns[i])];
        }
        break;
    case JpegRowFormat::InvertedCmyk:
        for (size_t i = 0; i < count; ++i) {
            out[i] = InvertedCmykToRgb(bytes + 4 * size_t(columns[i]));
        }
        break;
    case JpegRowFormat::Cmyk:
        for (size_t i = 0; i < count; ++i) {
            out[i] = CmykToRgb(bytes + 4 * size_t(columns[i]));
        }
        break;
    }
}

QImage NewPicture(const QSize& size, const std::string& name) {
    QImage picture(size, QImage::Format_RGB32);
    if (picture.isNull()) {
        throw PictureError("Cannot read JPEG file \"" + name + "\". Not enough memory for a " +
                           std::to_string(size.width()) + " x " + std::to_string(size.height()) +
                           " picture.");
    }
    return picture;
}

int64_t PictureBytes(const QSize& size) {
    return int64_t(size.width()) * size.height() * int64_t(sizeof(QRgb));
}

int64_t RowBytes(int width) {
    return int64_t(width) * int64_t(sizeof(QRgb));
}

QRgb* RowOf(QImage& picture, int y) {
    return reinterpret_cast<QRgb*>(picture.scanLine(y));
}

QImage DecodeWhole(JpegDecompressor& jpeg, const std::string& name) {
    const QSize size = jpeg.readHeader();
    jpeg.start(PictureBytes(size) + RowBytes(size.width()));
    QImage picture = NewPicture(size, name);
    if (jpeg.rowFormat() == JpegRowFormat::Rgb32) {
        for (int y = 0; y < size.height(); ++y) {
            jpeg.readRow(picture.scanLine(y));
        }
        return picture;
    }
    std::vector<int> columns(size_t(size.width()));
    std::iota(columns.begin(), columns.end(), 0);
    std::vector<QRgb> row(size_t(size.width()));
    for (int y = 0; y < size.height(); ++y) {
        jpeg.readRow(reinterpret_cast<uint8_t*>(row.data()));
        StoreColumns(row, jpeg.rowFormat(), columns, RowOf(picture, y));
    }
    return picture;
}

// Decodes only the scanlines that some target row samples and keeps only the sampled columns.
QImage DecodeSampled(JpegDecompressor& jpeg, int width, int height, const std::string& name) {
    const QSize source = jpeg.readHeader();
    jpeg.start(PictureBytes(QSize(width, height)) + RowBytes(source.width()));
    QImage picture = NewPicture(QSize(width, height), name);
    const std::vector<int> columns = StretchSourceIndexes(0, width, source.width(), width);
    std::vector<QRgb> row(size_t(source.width()));
    const size_t rowBytes = size_t(width) * sizeof(QRgb);
    int nextSourceRow = 0;
    for (int y = 0; y < height; ++y) {
        const int sourceRow = int(StretchSourceIndex(y, source.height(), height));
        QRgb* out = RowOf(picture, y);
        if (sourceRow < nextSourceRow) { // enlarging: the row above sampled the same scanline
            std::memcpy(out, RowOf(picture, y - 1), rowBytes);
            continue;
        }
        if (sourceRow > nextSourceRow) {
            jpeg.skipRows(sourceRow - nextSourceRow);
        }
        jpeg.readRow(reinterpret_cast<uint8_t*>(row.data()));
        nextSourceRow = sourceRow + 1;
        StoreColumns(row, jpeg.rowFormat(), columns, out);
    }
    return picture;
}

// The size of a picture the decoder will take, or nullopt.
std::optional<QSize> DecodableSize(JpegDecompressor& jpeg) {
    const QSize size = jpeg.readHeader();
    jpeg.refuseUndecodable();
    return size;
}

} // namespace

std::optional<QSize> ReadJpegSize(const std::string& path) {
    try {
        JpegDecompressor jpeg(path);
        return DecodableSize(jpeg);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<QSize> ReadJpegSizeFromMemory(const uint8_t* data, size_t size) {
    try {
        JpegDecompressor jpeg(data, size, kMemoryName);
        return DecodableSize(jpeg);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QImage DecodeJpeg(const std::string& path) {
    JpegDecompressor jpeg(path);
    return DecodeWhole(jpeg, path);
}

QImage DecodeJpegFromMemory(const uint8_t* data, size_t size) {
    JpegDecompressor jpeg(data, size, kMemoryName);
    return DecodeWhole(jpeg, kMemoryName);
}

QImage DecodeJpegSampled(const std::string& path, int width, int height) {
    if (width < 1 || height < 1) {
        return {};
    }
    JpegDecompressor jpeg(path);
    return DecodeSampled(jpeg, width, height, path);
}

QImage DecodeJpegSampledFromMemory(const uint8_t* data, size_t size, int width, int height) {
    if (width < 1 || height < 1) {
        return {};
    }
    JpegDecompressor jpeg(data, size, kMemoryName);
    return DecodeSampled(jpeg, width, height, kMemoryName);
}

} // namespace morvel
