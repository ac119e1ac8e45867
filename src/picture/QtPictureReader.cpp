#include "picture/QtPictureReader.h"

#include "files/FileHandle.h"
#include "files/PictureError.h"
#include "picture/BmpCodec.h"
#include "picture/DecodeMemory.h"
#include "picture/GifBlocks.h"
#include "picture/Orientation.h"
#include "picture/PictureSignature.h"
#include "picture/SampledPicture.h"

#include <QColorSpace>
#include <QFile>
#include <QImageIOHandler>
#include <QImageReader>
#include <array>
#include <cstdint>
#include <string>
#include <utility>

namespace morvel {
namespace {

struct QtFormat {
    PictureType type;
    const char* format; // Qt's name of the reader
};

constexpr std::array kQtFormats{
    QtFormat{PictureType::Png, "png"},
    QtFormat{PictureType::Gif, "gif"},
    QtFormat{PictureType::Tiff, "tiff"},
    QtFormat{PictureType::WebP, "webp"},
};

const QtFormat& FormatOf(PictureType type) {
    for (const QtFormat& format : kQtFormats) {
        if (format.type == type) {
            return format;
        }
    }
    throw PictureError("Qt reads no picture type " + std::to_string(int(type)));
}

// Qt's transformations as the EXIF orientations they stand for (Qt applies the mirror, then the
// flip, then the quarter turn clockwise).
constexpr std::array<std::pair<int, int>, 8> kOrientations{{
    {QImageIOHandler::TransformationNone, 1},
    {QImageIOHandler::TransformationMirror, 2},
    {QImageIOHandler::TransformationRotate180, 3},
    {QImageIOHandler::TransformationFlip, 4},
    {QImageIOHandler::TransformationFlipAndRotate90, 5},
    {QImageIOHandler::TransformationRotate90, 6},
    {QImageIOHandler::TransformationMirrorAndRotate90, 7},
    {QImageIOHandler::TransformationRotate270, 8},
}};

int OrientationOf(QImageIOHandler::Transformations transformation) {
    for (const auto& [qtTransformation, orientation] : kOrientations) {
        if (int(transformation.toInt()) == qtTransformation) {
            return orientation;
        }
    }
    return 1;
}

// Qt's allocation limit is one setting for the whole process, the one the bitmap reader sets.
void SetAllocationLimitOnce() {
    static const bool done = [] {
        QImageReader::setAllocationLimit(kBmpAllocationLimitMb);
        return true;
    }();
    (void)done;
}

// Why a PNG whose header (IHDR, the first chunk) the device holds cannot be read: an interlaced
// picture above kLargestInterlacedPngPixels; empty otherwise, and for a header too short to say.
std::string InterlacedPngRefusal(QIODevice& device) {
    // Signature (8), chunk length (4), "IHDR", width, height (4 each, big-endian), bit depth,
    // colour type, compression, filter, interlace method (1 each).
    constexpr qint64 kInterlaceByte = 28;
    if (!device.seek(0)) {
        return {};
    }
    const QByteArray head = device.read(kInterlaceByte + 1);
    if (head.size() < kInterlaceByte + 1 || head.mid(12, 4) != "IHDR" ||
        head[kInterlaceByte] != 1) {
        return {};
    }
    const auto number = [&head](int at) {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            value = value << 8U | uint8_t(head[at + i]);
        }
        return value;
    };
    const uint32_t width = number(16);
    const uint32_t height = number(20);
    if (static_cast<long long>(width) * height <= kLargestInterlacedPngPixels) {
        return {};
    }
    return "It is an interlaced PNG of " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels; interlaced PNGs are read up to " +
           std::to_string(kLargestInterlacedPngPixels) + " pixels (8192 x 8192).";
}

// Qt's reader of one format on a file opened by its byte path, after the file's first bytes
// have shown that it holds that format.
class QtPictureReader {
public:
    QtPictureReader(const std::string& path, PictureType type)
        : m_path(path), m_format(FormatOf(type)), m_file(OpenForReading(path)) {
        SetAllocationLimitOnce();
        if (!m_device.open(m_file.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
            throw PictureError("Cannot open file \"" + path + "\". " +
                               m_device.errorString().toStdString());
        }
        if (!DeviceHasSignatureOf(type, m_device)) {
            fail(std::string("It does not hold a ") + PictureTypeName(m_format.type) + " picture.");
        }
        if (type == PictureType::Png) {
            if (const std::string refusal = InterlacedPngRefusal(m_device); !refusal.empty()) {
                fail(refusal);
            }
        }
        if (type == PictureType::Gif && !HoldsWholeFirstPicture(m_device)) {
            fail("The file ends before its first picture does.");
        }
        m_device.seek(0);
        m_reader.setDevice(&m_device);
        m_reader.setFormat(m_format.format);
        m_reader.setAutoDetectImageFormat(false);
        m_reader.setDecideFormatFromContent(false);
        m_reader.setAutoTransform(false);
    }

    [[noreturn]] void fail(const std::string& reason) const {
        throw PictureError("Cannot read " + std::string(PictureTypeName(m_format.type)) +
                           " file \"" + m_path + "\". " + reason);
    }

    // The size as stored, from the header.
    QSize storedSize() {
        const QSize size = m_reader.size();
        if (!size.isValid() || size.isEmpty()) {
            fail("Its size cannot be read. " + m_reader.errorString().toStdString());
        }
        return size;
    }

    int orientation() { return OrientationOf(m_reader.transformation()); }

    std::FILE* file() const { return m_file.get(); }

    // Bytes of the picture Qt's reader makes; 8 a pixel when the reader does not say.
    int64_t decodedBytes() {
        const QSize size = storedSize();
        const QImage::Format format = m_reader.imageFormat();
        const int64_t depth =
            format == QImage::Format_Invalid ? 64 : QImage::toPixelFormat(format).bitsPerPixel();
        return (int64_t(size.width()) * depth + 31) / 32 * 4 * size.height();
    }

    // Refuses a decode that needs more than the decode memory limit; otherwise waits for room
    // and holds it until the reader goes.
    // Memory a decode holds with outputBytes for the picture made from Qt's.
    int64_t neededFor(int64_t outputBytes) { return decodedBytes() + outputBytes; }

    void reserveMemory(int64_t outputBytes) {
        const int64_t needed = neededFor(outputBytes);
        if (!FitsDecodeMemory(needed)) {
            fail(DecodeMemoryRefusal(needed));
        }
        m_memory.emplace(needed);
    }

    DecodedPicture read() {
        DecodedPicture decoded;
        decoded.orientation = orientation();
        const QSize expected = storedSize();
        if (!m_reader.read(&decoded.picture)) {
            fail(m_reader.errorString().toStdString());
        }
        if (decoded.picture.size() != expected) {
            fail("Its picture is not the size its header gives.");
        }
        decoded.iccProfile = decoded.picture.colorSpace().iccProfile();
        return decoded;
    }

private:
    std::string m_path;
    const QtFormat& m_format;
    FileHandle m_file;
    QFile m_device;
    QImageReader m_reader;
    std::optional<DecodeMemoryReservation> m_memory;
};

} // namespace

std::optional<QSize> ReadQtPictureSize(const std::string& path, PictureType type,
                                       const PhotoOptions& options) {
    try {
        return ReadQtPictureHeader(path, type, options).size;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

PictureHeader ReadQtPictureHeader(const std::string& path, PictureType type,
                                  const PhotoOptions& options) {
    QtPictureReader reader(path, type);
    const QSize stored = reader.storedSize();
    if (!FitsDecodeMemory(reader.decodedBytes())) {
        // Refused with the memory a decode of the smallest cell needs, as decoding refuses it.
        reader.fail(DecodeMemoryRefusal(reader.neededFor(FinishingBytes(stored, 1, 1, options))));
    }
    const QSize size = options.autoOrient ? UprightSize(stored, reader.orientation()) : stored;
    return {size, FileBytes(reader.file())};
}

QImage DecodeQtPictureSampled(const std::string& path, PictureType type, int width, int height,
                              const PhotoOptions& options) {
    QtPictureReader reader(path, type);
    reader.reserveMemory(FinishingBytes(reader.storedSize(), width, height, options));
    return FinishSampled(reader.read(), width, height, options);
}

} // namespace morvel
