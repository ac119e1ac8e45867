#include "picture/RawPicture.h"

#include "files/FileHandle.h"
#include "files/PictureError.h"
#include "picture/DecodeMemory.h"
#include "picture/JpegCodec.h"
#include "picture/Orientation.h"
#include "picture/SampledPicture.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <libraw/libraw.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvel {
namespace {

constexpr const char* kMemoryName = "<memory>";
constexpr int64_t kMegabyte = 1024 * 1024;

constexpr std::array<std::string_view, 34> kRawExtensions{
    ".3fr", ".ari", ".arw", ".bay", ".cap", ".cr2", ".cr3", ".crw", ".dcr", ".dcs", ".dng", ".erf",
    ".fff", ".iiq", ".k25", ".kdc", ".mdc", ".mef", ".mos", ".mrw", ".nef", ".nrw", ".orf", ".pef",
    ".ptx", ".pxn", ".raf", ".raw", ".rw2", ".rwl", ".sr2", ".srf", ".srw", ".x3f",
};

// What LibRaw's structures and tables hold besides the pictures, whatever the file.
constexpr int64_t kLibRawOverheadBytes = 4 * kMegabyte;

// LibRaw's orientation (dcraw's "flip": bit 4 swaps the sides, 2 mirrors top to bottom, 1 left to
// right) as EXIF numbers it.
int OrientationOfFlip(int flip) {
    constexpr std::array<int, 8> kExifOfFlip{1, 2, 4, 3, 5, 8, 6, 7};
    return flip >= 0 && flip < 8 ? kExifOfFlip[size_t(flip)] : kOrientationUpright;
}

// The reason a LibRaw error gives, in the words of the program's other readers.
std::string ReasonOf(int error) {
    switch (error) {
    case LIBRAW_FILE_UNSUPPORTED:
        return "It is not a RAW file LibRaw reads.";
    case LIBRAW_IO_ERROR:
        return "It is cut short.";
    case LIBRAW_DATA_ERROR:
        return "Its data is damaged.";
    case LIBRAW_TOO_BIG:
    case LIBRAW_UNSUFFICIENT_MEMORY:
        return "Its sensor data needs more memory than is set aside for decoding.";
    default:
        break;
    }
    return std::string(libraw_strerror(error)) + ".";
}

// LibRaw reads the file through the program's own stdio handle, so that only regular files are
// read and names that are not valid UTF-8 open.
class FileDatastream : public LibRaw_abstract_datastream {
public:
    explicit FileDatastream(std::FILE* file) : m_file(file), m_size(FileBytes(file)) {}

    int valid() override { return m_file != nullptr; }
    int read(void* data, size_t size, size_t count) override {
        return int(std::fread(data, size, count, m_file));
    }
    int seek(INT64 offset, int whence) override { return fseeko(m_file, off_t(offset), whence); }
    INT64 tell() override { return ftello(m_file); }
    INT64 size() override { return m_size; }
    int get_char() override { return std::fgetc(m_file); }
    char* gets(char* text, int size) override { return std::fgets(text, size, m_file); }
    int scanf_one(const char* format, void* value) override {
        return std::fscanf(m_file, format, value); // NOLINT(cert-err34-c): LibRaw's own use
    }
    int eof() override { return std::feof(m_file); }
    void* make_jas_stream() override { return nullptr; }

private:
    std::FILE* m_file;
    int64_t m_size;
};

// An embedded preview as LibRaw unpacked it: a JPEG file's bytes, or 8-bit RGB pixels; the
// format is unknown for the kinds the program does not draw.
struct EmbeddedPreview {
    LibRaw_thumbnail_formats format = LIBRAW_THUMBNAIL_UNKNOWN;
    const uint8_t* data = nullptr;
    size_t size = 0;
    QSize stored;
};

// A RAW file opened and identified by LibRaw.
class RawFile {
public:
    explicit RawFile(const std::string& path)
        : m_name(path), m_file(OpenForReading(path)), m_fileBytes(FileBytes(m_file.get())),
          m_stream(std::make_unique<FileDatastream>(m_file.get())),
          m_libRaw(std::make_unique<LibRaw>(0)) {
        setUp();
        check(m_libRaw->open_datastream(m_stream.get()));
        checkIdentified();
    }

    RawFile(const uint8_t* data, size_t size)
        : m_name(kMemoryName), m_fileBytes(int64_t(size)), m_libRaw(std::make_unique<LibRaw>(0)) {
        setUp();
        check(m_libRaw->open_buffer(const_cast<uint8_t*>(data), size));
        checkIdentified();
    }

    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    [[noreturn]] void fail(const std::string& reason) const {
        throw PictureError("Cannot read RAW file \"" + m_name + "\". " + reason);
    }

    int64_t fileBytes() const { return m_fileBytes; }
    const std::string& name() const { return m_name; }

    // The visible area after the camera's crop, as stored.
    QSize storedSize() const {
        const libraw_image_sizes_t& sizes = m_libRaw->imgdata.sizes;
        return {sizes.width, sizes.height};
    }

    // The orientation identification gave (developing sets LibRaw's own to upright).
    int orientation() const { return m_orientation; }

    QSize shownSize(const PhotoOptions& options) const {
        return options.autoOrient ? UprightSize(storedSize(), orientation()) : storedSize();
    }

    // The embedded preview's size as stored, when the file has one. Its format is known once it
    // is unpacked: the program draws JPEG and 8-bit RGB previews.
    std::optional<QSize> previewSize() const {
        const libraw_thumbnail_t& thumbnail = m_libRaw->imgdata.thumbnail;
        if (thumbnail.twidth == 0 || thumbnail.theight == 0 || thumbnail.tlength == 0 ||
            int64_t(thumbnail.tlength) > m_fileBytes) {
            return std::nullopt;
        }
        return QSize(thumbnail.twidth, thumbnail.theight);
    }

    // Memory the half-size develop holds: the sensor data LibRaw unpacks (16 bits a sample, four
    // for the sensors that are not a colour filter mosaic), its four-channel working picture and
    // the 8-bit picture made from it, besides LibRaw's own tables.
    int64_t developBytes() const {
        const libraw_image_sizes_t& sizes = m_libRaw->imgdata.sizes;
        const bool mosaic = m_libRaw->imgdata.idata.filters != 0;
        const int64_t rawBytes =
            int64_t(sizes.raw_width) * (int64_t(sizes.raw_height) + 8) * (mosaic ? 2 : 8);
        const QSize half = halfSize();
        const int64_t halfPixels = int64_t(half.width()) * half.height();
        return rawBytes + halfPixels * (8 + 3) + kLibRawOverheadBytes;
    }

    // The size the half-size develop gives, as stored.
    QSize halfSize() const {
        const QSize stored = storedSize();
        const bool mosaic = m_libRaw->imgdata.idata.filters != 0;
        return mosaic ? QSize((stored.width() + 1) / 2, (stored.height() + 1) / 2) : stored;
    }

    // The embedded preview unpacked by LibRaw, which holds it as long as this file. Its memory is
    // reserved while LibRaw reads it; the reader of the preview's format then reserves its own.
    EmbeddedPreview unpackPreview() {
        reserve(int64_t(m_libRaw->imgdata.thumbnail.tlength) + kLibRawOverheadBytes);
        check(m_libRaw->unpack_thumb());
        m_memory.reset();
        const libraw_thumbnail_t& thumbnail = m_libRaw->imgdata.thumbnail;
        if (!thumbnail.thumb || m_dataError) {
            fail("Its preview is cut short.");
        }
        const bool drawable =
            thumbnail.tformat == LIBRAW_THUMBNAIL_JPEG ||
            (thumbnail.tformat == LIBRAW_THUMBNAIL_BITMAP && thumbnail.tcolors == 3);
        return {drawable ? thumbnail.tformat : LIBRAW_THUMBNAIL_UNKNOWN,
                reinterpret_cast<const uint8_t*>(thumbnail.thumb), size_t(thumbnail.tlength),
                QSize(thumbnail.twidth, thumbnail.theight)};
    }

    // The half-size develop as 8-bit RGB at the stored orientation.
    DecodedPicture develop() {
        reserve(developBytes());
        libraw_output_params_t& params = m_libRaw->imgdata.params;
        params.half_size = 1;
        params.user_flip = 0; // the picture stays as stored; the options turn it
        params.output_bps = 8;
        params.use_camera_wb = 1;
        check(m_libRaw->unpack());
        if (m_dataError) {
            fail("Its sensor data is cut short or damaged.");
        }
        check(m_libRaw->dcraw_process());
        int error = LIBRAW_SUCCESS;
        m_image.reset(m_libRaw->dcraw_make_mem_image(&error));
        check(error);
        if (!m_image || m_image->type != LIBRAW_IMAGE_BITMAP || m_image->colors != 3 ||
            m_image->bits != 8 || m_image->width == 0 || m_image->height == 0) {
            fail("Its developed picture is not 8-bit RGB.");
        }
        DecodedPicture decoded;
        decoded.picture = QImage(m_image->data, m_image->width, m_image->height,
                                 qsizetype(m_image->width) * 3, QImage::Format_RGB888);
        decoded.orientation = orientation();
        return decoded;
    }

    // Refuses what needs more than the decode memory limit; otherwise waits for room and holds
    // it until the file goes or the next reservation.
    void reserve(int64_t bytes) {
        m_memory.reset();
        if (!FitsDecodeMemory(bytes)) {
            fail(DecodeMemoryRefusal(bytes));
        }
        m_memory.emplace(bytes);
    }

    void check(int error) const {
        if (error != LIBRAW_SUCCESS) {
            fail(ReasonOf(error));
        }
    }

private:
    struct ImageDeleter {
        void operator()(libraw_processed_image_t* image) const { LibRaw::dcraw_clear_mem(image); }
    };

    std::string m_name;
    FileHandle m_file;
    int64_t m_fileBytes = 0;
    // LibRaw reads the stream, the stream the file: each goes before what it reads.
    std::unique_ptr<FileDatastream> m_stream;
    std::unique_ptr<LibRaw> m_libRaw;
    std::unique_ptr<libraw_processed_image_t, ImageDeleter> m_image;
    std::optional<DecodeMemoryReservation> m_memory;
    bool m_dataError = false;
    int m_orientation = kOrientationUpright;

    void setUp() {
        libraw_output_params_t& params = m_libRaw->imgdata.params;
        params.max_raw_memory_mb = unsigned(std::max<int64_t>(1, DecodeMemoryLimit() / kMegabyte));
        m_libRaw->set_dataerror_handler(
            [](void* self, const char*, const int) {
                static_cast<RawFile*>(self)->m_dataError = true;
            },
            this);
    }

    void checkIdentified() {
        if (storedSize().isEmpty() || m_libRaw->imgdata.idata.raw_count == 0) {
            fail("It is not a RAW file LibRaw reads.");
        }
        m_orientation = OrientationOfFlip(m_libRaw->imgdata.sizes.flip);
    }
};

PhotoOptions WithoutTurn(PhotoOptions options) {
    options.autoOrient = false;
    return options;
}

PictureHeader HeaderOf(RawFile& raw, const PhotoOptions& options) {
    const QSize shown = raw.shownSize(options);
    if (!raw.previewSize() && !FitsDecodeMemory(raw.developBytes())) {
        raw.fail(DecodeMemoryRefusal(raw.developBytes()));
    }
    return {shown, raw.fileBytes(), raw.storedSize(), raw.orientation()};
}

// The preview drawn into width x height, turned as the options ask.
QImage FromPreview(RawFile& raw, const EmbeddedPreview& preview, int width, int height,
                   const PhotoOptions& options) {
    if (preview.format == LIBRAW_THUMBNAIL_JPEG) {
        const int orientation = options.autoOrient ? raw.orientation() : kOrientationUpright;
        const QSize stored = StoredSize(QSize(width, height), orientation);
        QImage picture;
        try {
            picture = DecodeJpegSampledFromMemory(preview.data, preview.size, stored.width(),
                                                  stored.height(), WithoutTurn(options));
        } catch (const std::exception& error) {
            raw.fail(std::string("Its preview: ") + error.what());
        }
        return TurnUpright(picture, orientation);
    }
    if (int64_t(preview.size) < int64_t(preview.stored.width()) * preview.stored.height() * 3) {
        raw.fail("Its preview is cut short.");
    }
    DecodedPicture decoded;
    decoded.picture = QImage(preview.data, preview.stored.width(), preview.stored.height(),
                             qsizetype(preview.stored.width()) * 3, QImage::Format_RGB888);
    decoded.orientation = raw.orientation();
    return FinishSampled(decoded, width, height, options);
}

QImage Sampled(RawFile& raw, int width, int height, const PhotoOptions& options) {
    if (width < 1 || height < 1) {
        return {};
    }
    const int orientation = options.autoOrient ? raw.orientation() : kOrientationUpright;
    const QSize stored = StoredSize(QSize(width, height), orientation);
    const std::optional<QSize> preview = raw.previewSize();
    if (preview && preview->width() >= stored.width() && preview->height() >= stored.height()) {
        const EmbeddedPreview embedded = raw.unpackPreview();
        if (embedded.format != LIBRAW_THUMBNAIL_UNKNOWN) {
            return FromPreview(raw, embedded, width, height, options);
        }
    }
    const DecodedPicture developed = raw.develop();
    return FinishSampled(developed, width, height, options);
}

} // namespace

const std::vector<std::string>& RawExtensions() {
    static const std::vector<std::string> extensions(kRawExtensions.begin(), kRawExtensions.end());
    return extensions;
}

bool IsRawExtension(const std::string& lowerExtension) {
    return std::find(kRawExtensions.begin(), kRawExtensions.end(), lowerExtension) !=
           kRawExtensions.end();
}

PictureHeader ReadRawHeader(const std::string& path, const PhotoOptions& options) {
    RawFile raw(path);
    return HeaderOf(raw, options);
}

PictureHeader ReadRawHeaderFromMemory(const uint8_t* data, size_t size,
                                      const PhotoOptions& options) {
    RawFile raw(data, size);
    return HeaderOf(raw, options);
}

QImage DecodeRawSampled(const std::string& path, int width, int height,
                        const PhotoOptions& options) {
    RawFile raw(path);
    return Sampled(raw, width, height, options);
}

QImage DecodeRawSampledFromMemory(const uint8_t* data, size_t size, int width, int height,
                                  const PhotoOptions& options) {
    RawFile raw(data, size);
    return Sampled(raw, width, height, options);
}

QImage DecodeRawPreview(const std::string& path, const PhotoOptions& options) {
    RawFile raw(path);
    const std::optional<QSize> preview = raw.previewSize();
    const QSize stored = preview ? *preview : raw.halfSize();
    const int orientation = options.autoOrient ? raw.orientation() : kOrientationUpright;
    const QSize shown = UprightSize(stored, orientation);
    PhotoOptions natural = options;
    natural.smoothShrink = false;
    return Sampled(raw, shown.width(), shown.height(), natural);
}

} // namespace morvel
