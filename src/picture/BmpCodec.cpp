// Windows bitmap reading through Qt's BMP reader: depths 1, 4, 8, 16, 24 and 32 bits, RLE4 and
// RLE8, bottom-up and top-down rows.
//
// A damaged bitmap is refused with a PictureError that names the file: headers Qt cannot read,
// pixel data that ends before the last row, or RLE runs that leave pixels without a colour (see
// BmpDamage.h). ReadBmpSize gives nullopt for the same files, so that intake never takes in a
// bitmap that cannot be drawn.
#include "picture/BmpCodec.h"

#include "files/FileHandle.h"
#include "files/PictureError.h"
#include "picture/BmpDamage.h"
#include "picture/ColourProfile.h"
#include "picture/DecodeMemory.h"
#include "picture/Raster.h"
#include "picture/SmoothResampler.h"

#include <QFile>
#include <QImageReader>
#include <cstdlib>
#include <optional>

namespace morvel {
namespace {

// Qt's allocation limit is one setting for the whole process; set once, on purpose, so that
// large bitmaps up to the program's limit are read and larger ones refused.
void SetAllocationLimitOnce() {
    static const bool done = [] {
        QImageReader::setAllocationLimit(kBmpAllocationLimitMb);
        return true;
    }();
    (void)done;
}

// Qt's reader on a file opened by its byte path, so that names which are not valid UTF-8 open.
class BmpReader {
public:
    explicit BmpReader(const std::string& path) : m_path(path), m_file(OpenForReading(path)) {
        SetAllocationLimitOnce();
        if (!m_device.open(m_file.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
            throw PictureError("Cannot open file \"" + path + "\". " +
                               m_device.errorString().toStdString());
        }
    }

    // Throws when the bitmap is damaged; then hands the device to Qt's reader from its start.
    QImageReader& checkedReader() {
        const std::string damage = FindBmpDamage(m_device);
        if (!damage.empty()) {
            fail(damage);
        }
        m_device.seek(0);
        m_reader.setDevice(&m_device);
        m_reader.setFormat("bmp");
        m_reader.setAutoDetectImageFormat(false);
        m_reader.setDecideFormatFromContent(false);
        return m_reader;
    }

    [[noreturn]] void fail(const std::string& reason) const {
        throw PictureError("Cannot read bitmap file \"" + m_path + "\". " + reason);
    }

    // Bytes of the picture Qt's reader makes (8 bits a pixel for palette bitmaps, 32 for the
    // others), after checkedReader().
    int64_t decodedBytes() {
        const QSize size = m_reader.size();
        const int depth = bitsPerPixel(m_reader.imageFormat());
        const int64_t lineBytes = (int64_t(size.width()) * depth + 31) / 32 * 4;
        return lineBytes * std::abs(int64_t(size.height()));
    }

    // Refuses a decode that needs more than the decode memory limit, with outputBytes for the
    // picture made from Qt's; otherwise waits for room and holds it until the reader goes.
    void reserveMemory(int64_t outputBytes) {
        const int64_t needed = decodedBytes() + outputBytes;
        if (!FitsDecodeMemory(needed)) {
            fail(DecodeMemoryRefusal(needed));
        }
        m_memory.emplace(needed);
    }

    // The ICC profile a version 5 header embeds (colour space type "MBED"), or empty. Reads the
    // file anew: call it after read().
    QByteArray embeddedProfile() {
        constexpr qint64 kInfoHeader = 14;
        constexpr qint64 kVersion5Bytes = 124;
        constexpr uint32_t kProfileEmbedded = 0x4D424544; // "MBED"
        constexpr uint32_t kMaxProfileBytes = 16U * 1024 * 1024;
        if (!m_device.seek(0)) {
            return {};
        }
        const QByteArray header = m_device.read(kInfoHeader + kVersion5Bytes);
        const auto field = [&header](qint64 offset) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(header.constData() + offset);
            return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                   uint32_t(bytes[3]) << 24;
        };
        if (header.size() < kInfoHeader + kVersion5Bytes || field(kInfoHeader) < kVersion5Bytes ||
            field(kInfoHeader + 56) != kProfileEmbedded) {
            return {};
        }
        const qint64 offset = kInfoHeader + qint64(field(kInfoHeader + 112));
        const uint32_t bytes = field(kInfoHeader + 116);
        if (bytes == 0 || bytes > kMaxProfileBytes || offset + qint64(bytes) > m_device.size() ||
            !m_device.seek(offset)) {
            return {};
        }
        return m_device.read(qint64(bytes));
    }

    int64_t fileBytes() const { return FileBytes(m_file.get()); }

    QImage read() {
        QImage picture;
        if (!m_reader.read(&picture)) {
            fail(m_reader.errorString().toStdString());
        }
        return picture;
    }

private:
    std::string m_path;
    FileHandle m_file;
    QFile m_device;
    QImageReader m_reader;
    std::optional<DecodeMemoryReservation> m_memory;

    static int bitsPerPixel(QImage::Format format) {
        return format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    }
};

int64_t Rgb32Bytes(int width, int height) {
    return int64_t(width) * height * 4;
}

bool IsRgb32(const QImage& picture) {
    return picture.format() == QImage::Format_RGB32;
}

// The sampling of StretchDraw into a width x height picture, converting to RGB32 only the rows
// that are sampled, so that a palette bitmap is never held at 32 bits a pixel whole.
QImage SampleRows(const QImage& picture, int width, int height) {
    return SampleConvertedRows(picture, width, height, [&picture](int y, std::vector<QRgb>& row) {
        const QImage converted =
            picture.copy(0, y, picture.width(), 1).convertToFormat(QImage::Format_RGB32);
        const auto* in = reinterpret_cast<const QRgb*>(converted.constScanLine(0));
        row.assign(in, in + picture.width());
    });
}

// Memory a sampled decode into target holds besides Qt's picture, from the size Qt's reader
// gives: a source row at 32 bits, and the target picture or the smooth resampler's buffers.
int64_t SampledOutputBytes(QSize size, QSize target, const PhotoOptions& options) {
    if (options.smoothShrink) {
        const QSize source(size.width(), std::abs(size.height()));
        return SmoothResampler::bytesFor(source, target) + Rgb32Bytes(size.width(), 1);
    }
    return Rgb32Bytes(target.width(), target.height()) + Rgb32Bytes(size.width(), 1);
}

} // namespace

std::optional<QSize> ReadBmpSize(const std::string& path) {
    try {
        return ReadBmpHeader(path).size;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

PictureHeader ReadBmpHeader(const std::string& path, const PhotoOptions& options) {
    BmpReader bmp(path);
    // Qt gives a top-down bitmap its header's negative height.
    const QSize size = bmp.checkedReader().size();
    if (size.width() <= 0 || size.height() == 0 || !FitsDecodeMemory(bmp.decodedBytes())) {
        // Refused with the reason a decode of the smallest cell gives: the memory it needs, or
        // Qt's reason for headers it cannot read (Qt's reader keeps that failure, so the file is
        // not read again).
        bmp.reserveMemory(SampledOutputBytes(size, QSize(1, 1), options));
        (void)bmp.read();
        bmp.fail("");
    }
    const QSize stored(size.width(), std::abs(size.height()));
    return {stored, bmp.fileBytes(), stored, 1};
}

QImage DecodeBmp(const std::string& path) {
    BmpReader bmp(path);
    const QImageReader& reader = bmp.checkedReader();
    const QSize size = reader.size();
    const bool converted = reader.imageFormat() != QImage::Format_RGB32;
    bmp.reserveMemory(converted ? Rgb32Bytes(size.width(), std::abs(size.height())) : 0);
    const QImage picture = bmp.read();
    return IsRgb32(picture) ? picture : picture.convertToFormat(QImage::Format_RGB32);
}

QImage DecodeBmpSampled(const std::string& path, int width, int height,
                        const PhotoOptions& options) {
    BmpReader bmp(path);
    const QSize size = bmp.checkedReader().size();
    const QSize target(width, height);
    bmp.reserveMemory(SampledOutputBytes(size, target, options));
    QImage picture = options.smoothShrink ? SmoothResample(bmp.read(), target)
                                          : SampleRows(bmp.read(), width, height);
    if (options.convertToSrgb) {
        ConvertToSrgb(picture, bmp.embeddedProfile());
    }
    return picture;
}

} // namespace morvel
