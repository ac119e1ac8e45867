#include "picture/QtPictureReader.h"

#include "files/FileHandle.h"
#include "files/PictureError.h"
#include "picture/BmpCodec.h"
#include "picture/DecodeMemory.h"
#include "picture/GifBlocks.h"
#include "picture/LibraryMessages.h"
#include "picture/Orientation.h"
#include "picture/PictureSignature.h"
#include "picture/PngChunks.h"
#include "picture/PngReader.h"
#include "picture/SampledPicture.h"
#include "picture/SplicedFile.h"
#include "picture/TiffLayout.h"
#include "picture/WebPChunks.h"

#include <QColorSpace>
#include <QFile>
#include <QImageIOHandler>
#include <QImageReader>
#include <array>
#include <cstdint>
#include <memory>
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

// Qt's readers hold no picture of more than 2^28 pixels, whatever their format's bits a pixel.
constexpr int64_t kQtMaxPixels = int64_t(1) << 28;

// Qt's GIF reader draws into a canvas of the logical screen at 4 bytes a pixel.
constexpr int64_t kGifCanvasBytesPerPixel = 4;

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
    // Both sides are below 2^32, so their product fits 64 unsigned bits.
    if (uint64_t(width) * height <= uint64_t(kLargestInterlacedPngPixels)) {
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
        : m_path(path), m_format(FormatOf(type)), m_file(OpenForReading(path)), m_messages(m_path) {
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
        prepare(type);
        m_device.seek(0);
        if (type == PictureType::Png) {
            m_png = std::make_unique<PngReader>(*m_spliced);
        }
        m_reader.setDevice(m_spliced ? m_spliced.get() : static_cast<QIODevice*>(&m_device));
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
        if (m_png && !m_png->readHeader()) {
            fail(m_png->failure());
        }
        const QSize size = m_png ? m_png->size() : m_reader.size();
        if (!size.isValid() || size.isEmpty()) {
            fail("Its size cannot be read. " + m_reader.errorString().toStdString());
        }
        // Qt's GIF reader gives the first picture's size for a screen it finds too large, yet
        // draws the whole screen (a 16000 x 16000 one took 35 s): refused before, not after.
        if (!m_gifScreen.isEmpty() && m_gifScreen != size) {
            fail("Its picture is not the size its header gives.");
        }
        if (int64_t(size.width()) * size.height() > kQtMaxPixels) {
            fail("Its picture of " + std::to_string(size.width()) + " x " +
                 std::to_string(size.height()) + " pixels is larger than the " +
                 std::to_string(kQtMaxPixels) + " pixels Qt's readers take in.");
        }
        return size;
    }

    // PNG carries no orientation Qt reads.
    int orientation() { return m_png ? 1 : OrientationOf(m_reader.transformation()); }

    std::FILE* file() const { return m_file.get(); }

    // Bytes of the picture Qt's reader makes; 8 a pixel when the reader does not say.
    int64_t decodedBytes() {
        const QSize size = storedSize();
        const QImage::Format format = m_png ? m_png->format() : m_reader.imageFormat();
        const int64_t depth =
            format == QImage::Format_Invalid ? 64 : QImage::toPixelFormat(format).bitsPerPixel();
        return (int64_t(size.width()) * depth + 31) / 32 * 4 * size.height() + m_readerBytes;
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
        if (!(m_png ? m_png->read(&decoded.picture) : m_reader.read(&decoded.picture))) {
            fail(m_png ? m_png->failure() : m_reader.errorString().toStdString());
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
    LibraryMessageScope m_messages;
    QFile m_device;
    std::unique_ptr<SplicedFile> m_spliced; // what the reader reads when not the whole file
    std::unique_ptr<PngReader> m_png;       // PNG's reader, in place of Qt's
    int64_t m_readerBytes = 0;              // what Qt's reader holds besides the picture
    QSize m_gifScreen;                      // a GIF's logical screen
    QImageReader m_reader;

    // Leaves out of the reader's sight what it need not read, and counts what it holds besides
    // the picture: PNG without its text chunks, WebP's picture chunks only (read whole by Qt),
    // the TIFF strip or tile that libtiff holds, the GIF canvas of the logical screen.
    void prepare(PictureType type) {
        const int64_t fileBytes = FileBytes(m_file.get());
        switch (type) {
        case PictureType::Png: {
            PngChunkWalk walk = WalkPngChunks(m_file.get(), fileBytes);
            if (!walk.refusal.empty()) {
                fail(walk.refusal);
            }
            m_spliced = std::make_unique<SplicedFile>(m_file.get(), std::move(walk.pieces));
            break;
        }
        case PictureType::WebP:
            m_spliced = std::make_unique<SplicedFile>(m_file.get(),
                                                      WebPPictureChunks(m_file.get(), fileBytes));
            m_readerBytes = m_spliced->size();
            break;
        case PictureType::Tiff:
            if (const std::optional<TiffLayout> layout = ReadTiffLayout(m_file.get(), fileBytes)) {
                const std::string refusal = TiffLayoutRefusal(*layout);
                if (!refusal.empty()) {
                    fail(refusal);
                }
                m_readerBytes = layout->chunkBytes;
            }
            break;
        case PictureType::Gif: {
            const QSize screen = GifScreenSize(m_device);
            m_gifScreen = screen;
            if (screen.isValid()) {
                m_readerBytes = int64_t(screen.width()) * screen.height() * kGifCanvasBytesPerPixel;
            }
            break;
        }
        default:
            break;
        }
    }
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
    const int orientation = reader.orientation();
    const QSize size = options.autoOrient ? UprightSize(stored, orientation) : stored;
    return {size, FileBytes(reader.file()), stored, orientation};
}

QImage DecodeQtPictureSampled(const std::string& path, PictureType type, int width, int height,
                              const PhotoOptions& options) {
    QtPictureReader reader(path, type);
    reader.reserveMemory(FinishingBytes(reader.storedSize(), width, height, options));
    return FinishSampled(reader.read(), width, height, options);
}

} // namespace morvel
