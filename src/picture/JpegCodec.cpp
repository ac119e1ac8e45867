// JPEG reading on libjpeg: header-only size, full decode and the sampled decode that never holds
// the full-size picture. Writing is in JpegWriter.cpp.
#include "picture/JpegCodec.h"

#include "files/PictureError.h"
#include "picture/ColourProfile.h"
#include "picture/JpegDecompressor.h"
#include "picture/Orientation.h"
#include "picture/Raster.h"
#include "picture/SmoothResampler.h"

#include <cstring>
#include <numeric>
#include <optional>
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

[[noreturn]] void FailForMemory(const QSize& size, const std::string& name) {
    throw PictureError("Cannot read JPEG file \"" + name + "\". Not enough memory for a " +
                       std::to_string(size.width()) + " x " + std::to_string(size.height()) +
                       " picture.");
}

QImage NewPicture(const QSize& size, const std::string& name) {
    QImage picture(size, QImage::Format_RGB32);
    if (picture.isNull()) {
        FailForMemory(size, name);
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

// How decoded scanlines become Format_RGB32 pixels: CMYK through the photo's profile when it
// has a usable one, otherwise as StoreColumns converts it.
struct RowColours {
    JpegRowFormat format = JpegRowFormat::Rgb32; // the format StoreColumns converts from
    std::optional<SrgbConversion> cmykProfile;   // converts CMYK bytes stored as they are
};

RowColours RowColoursOf(const JpegDecompressor& jpeg, const QByteArray& iccProfile) {
    RowColours colours{jpeg.rowFormat(), std::nullopt};
    if (!jpeg.isCmyk() || iccProfile.isEmpty()) {
        return colours;
    }
    using Pixels = SrgbConversion::Pixels;
    SrgbConversion conversion(iccProfile,
                              jpeg.isInvertedCmyk() ? Pixels::InvertedCmyk : Pixels::Cmyk);
    if (conversion.converts()) {
        colours.format = JpegRowFormat::Rgb32; // the CMYK bytes are kept for the conversion
        colours.cmykProfile = std::move(conversion);
    }
    return colours;
}

void StoreRow(const std::vector<QRgb>& row, const RowColours& colours,
              const std::vector<int>& columns, QRgb* out) {
    StoreColumns(row, colours.format, columns, out);
    if (colours.cmykProfile) {
        colours.cmykProfile->convertRow(reinterpret_cast<uchar*>(out), int(columns.size()));
    }
}

// Decodes only the scanlines that some target row samples and keeps only the sampled columns.
// After readHeader(), which gave the source size.
QImage DecodeSampled(JpegDecompressor& jpeg, QSize source, int width, int height,
                     const std::string& name, const QByteArray& cmykProfile) {
    jpeg.start(PictureBytes(QSize(width, height)) + RowBytes(source.width()));
    const RowColours colours = RowColoursOf(jpeg, cmykProfile);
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
        StoreRow(row, colours, columns, out);
    }
    return picture;
}

// The largest of libjpeg's reductions (1/8, 1/4, 1/2) that keeps the decoded picture at least
// twice the target in each direction; 1 when none does.
int ReductionFor(QSize source, QSize target) {
    for (const int denominator : {8, 4, 2}) {
        const auto reduced = [denominator](int length) {
            return (length + denominator - 1) / denominator;
        };
        if (reduced(source.width()) >= 2 * target.width() &&
            reduced(source.height()) >= 2 * target.height()) {
            return denominator;
        }
    }
    return 1;
}

// Decodes at the reduced size libjpeg offers and resamples it to width x height with the Lanczos-3
// filter, a scanline at a time. After readHeader(), which gave the source size.
QImage DecodeSmooth(JpegDecompressor& jpeg, QSize source, int width, int height,
                    const std::string& name, const QByteArray& cmykProfile) {
    const QSize target(width, height);
    const int reduction = ReductionFor(source, target);
    jpeg.scaleDown(reduction);
    jpeg.start(SmoothResampler::bytesFor(source, target, reduction) + RowBytes(source.width()));
    const RowColours colours = RowColoursOf(jpeg, cmykProfile);
    const QSize reduced = jpeg.outputSize();
    const bool reducedAsAsked = reduced == QSize((source.width() + reduction - 1) / reduction,
                                                 (source.height() + reduction - 1) / reduction);
    SmoothResampler resampler = reducedAsAsked ? SmoothResampler(source, reduction, target)
                                               : SmoothResampler(reduced, target);
    if (!resampler.hasTarget()) {
        FailForMemory(target, name);
    }
    std::vector<int> columns(size_t(reduced.width()));
    std::iota(columns.begin(), columns.end(), 0);
    std::vector<QRgb> row(size_t(reduced.width()));
    std::vector<QRgb> converted(size_t(reduced.width()));
    const bool storeAsIs = colours.format == JpegRowFormat::Rgb32 && !colours.cmykProfile;
    for (int y = 0; y < reduced.height(); ++y) {
        jpeg.readRow(reinterpret_cast<uint8_t*>(row.data()));
        if (storeAsIs) {
            resampler.addRow(row.data());
            continue;
        }
        StoreRow(row, colours, columns, converted.data());
        resampler.addRow(converted.data());
    }
    return resampler.takeTarget();
}

// The width x height picture of a photo with the options: decoded at the stored orientation's
// size (sampled, or reduced and resampled), its colours converted, then turned upright.
QImage DecodeForCell(JpegDecompressor& jpeg, int width, int height, const PhotoOptions& options,
                     const std::string& name) {
    jpeg.keepMetadata(options.autoOrient, options.convertToSrgb);
    const QSize source = jpeg.readHeader();
    const int orientation = options.autoOrient ? jpeg.orientation() : kOrientationUpright;
    const QSize target = StoredSize(QSize(width, height), orientation);
    const QByteArray profile = options.convertToSrgb ? jpeg.iccProfile() : QByteArray();
    const QByteArray cmykProfile = jpeg.isCmyk() ? profile : QByteArray();
    QImage picture =
        options.smoothShrink
            ? DecodeSmooth(jpeg, source, target.width(), target.height(), name, cmykProfile)
            : DecodeSampled(jpeg, source, target.width(), target.height(), name, cmykProfile);
    if (!jpeg.isCmyk()) {
        // A grey profile describes only a greyscale photo.
        using Pixels = SrgbConversion::Pixels;
        SrgbConversion(profile, jpeg.isGreyscale() ? Pixels::Rgb32 : Pixels::ColourRgb32)
            .convert(picture);
    }
    return TurnUpright(picture, orientation);
}

// The header of a picture the decoder will take; throws for one it refuses. The orientation is
// read whatever the options say.
PictureHeader DecodableHeader(JpegDecompressor& jpeg, const PhotoOptions& options) {
    jpeg.keepMetadata(true, false);
    const QSize stored = jpeg.readHeader();
    jpeg.refuseUndecodable();
    const int orientation = jpeg.orientation();
    const QSize size = options.autoOrient ? UprightSize(stored, orientation) : stored;
    return {size, 0, stored, orientation};
}

} // namespace

std::optional<QSize> ReadJpegSize(const std::string& path, const PhotoOptions& options) {
    try {
        return ReadJpegHeader(path, options).size;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The header is refused where a decode stops: start() refuses first what refuseUndecodable()
// refuses, so both give one reason.
PictureHeader ReadJpegHeader(const std::string& path, const PhotoOptions& options) {
    JpegDecompressor jpeg(path);
    PictureHeader header = DecodableHeader(jpeg, options);
    header.fileBytes = jpeg.inputBytes();
    return header;
}

std::optional<QSize> ReadJpegSizeFromMemory(const uint8_t* data, size_t size,
                                            const PhotoOptions& options) {
    try {
        JpegDecompressor jpeg(data, size, kMemoryName);
        return DecodableHeader(jpeg, options).size;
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

QImage DecodeJpegSampled(const std::string& path, int width, int height,
                         const PhotoOptions& options) {
    if (width < 1 || height < 1) {
        return {};
    }
    JpegDecompressor jpeg(path);
    return DecodeForCell(jpeg, width, height, options, path);
}

QImage DecodeJpegSampledFromMemory(const uint8_t* data, size_t size, int width, int height,
                                   const PhotoOptions& options) {
    if (width < 1 || height < 1) {
        return {};
    }
    JpegDecompressor jpeg(data, size, kMemoryName);
    return DecodeForCell(jpeg, width, height, options, kMemoryName);
}

} // namespace morvel
