// PNG writing on libpng's row interface: 8-bit RGB, rows handed over as the bands come.
#include "files/AtomicFile.h"
#include "files/PictureError.h"
#include "picture/PngCalls.h"
#include "picture/SheetWriters.h"

#include <QRgb>
#include <png.h>
#include <string>
#include <vector>

namespace morvel {
namespace {

// What the write callback and the error callback share with the writer.
struct PngOutput {
    AtomicFile* file = nullptr;
    std::string failure;
};

void WriteBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
    if (!output->file->write(data, size)) {
        // Stored before png_error, so that RecordError finds a reason already there and keeps the
        // file's own over "write failed".
        output->failure = output->file->failure();
        png_error(png, "write failed");
    }
}

// Given because a null flush function makes libpng use its default, which would treat the
// PngOutput as a stdio file.
void FlushNothing(png_structp) {}

void RecordError(png_structp png, png_const_charp message) {
    auto* output = static_cast<PngOutput*>(png_get_error_ptr(png));
    if (output->failure.empty()) {
        output->failure = message;
    }
    // libpng does not allow its error handler to return; the jump lands in the PngGuarded call
    // under way.
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// libpng's write and info structures, released together.
struct PngHandles {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngHandles() = default;
    // Accepts null pointers, so it also serves when a creation failed.
    ~PngHandles() { png_destroy_write_struct(&png, &info); }
    PngHandles(const PngHandles&) = delete;
    PngHandles& operator=(const PngHandles&) = delete;
};

// The constructor writes everything before the pixels, writeBand adds rows from the top down, and
// finish closes the PNG and commits the file. Failures are thrown only after PngGuarded has
// returned, so no exception crosses libpng's C frames.
class PngSheetWriter : public SheetWriter {
public:
    PngSheetWriter(const std::string& path, QSize size, std::optional<int> printDpi)
        : m_path(path), m_file(path), m_row(size_t(size.width()) * 3) {
        m_output.file = &m_file;
        m_handles.png =
            png_create_write_struct(PNG_LIBPNG_VER_STRING, &m_output, RecordError, IgnoreWarning);
        m_handles.info = m_handles.png ? png_create_info_struct(m_handles.png) : nullptr;
        // Covers both creations, since info stays null when png does. Throwing here still releases
        // the members already built.
        if (!m_handles.info) {
            fail("Not enough memory.");
        }
        check(PngGuarded(m_handles.png, [this, size, printDpi] {
            png_set_write_fn(m_handles.png, &m_output, WriteBytes, FlushNothing);
            // libpng's own default stops at a million pixels a side; PNG holds 2^31 - 1.
            png_set_user_limits(m_handles.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
            png_set_IHDR(m_handles.png, m_handles.info, png_uint_32(size.width()),
                         png_uint_32(size.height()), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                         PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            // The density has to be set before png_write_info, which writes the chunks that
            // precede the pixels.
            if (printDpi) {
                const png_uint_32 perMetre = PixelsPerMetre(*printDpi);
                png_set_pHYs(m_handles.png, m_handles.info, perMetre, perMetre,
                             PNG_RESOLUTION_METER);
            }
            png_write_info(m_handles.png, m_handles.info);
        }));
    }

    // Takes bands of 32-bit pixels exactly as wide as the size given at construction: m_row holds
    // 3 bytes for each of those pixels, such as 12000 for 4000.
    void writeBand(const QImage& band) override {
        const int width = band.width();
        for (int y = 0; y < band.height(); ++y) {
            const auto* pixels = reinterpret_cast<const QRgb*>(band.constScanLine(y));
            png_bytep out = m_row.data();
            for (int x = 0; x < width; ++x) {
                *out++ = png_byte(qRed(pixels[x]));
                *out++ = png_byte(qGreen(pixels[x]));
                *out++ = png_byte(qBlue(pixels[x]));
            }
            check(
                PngGuarded(m_handles.png, [this] { png_write_row(m_handles.png, m_row.data()); }));
        }
    }

    void finish() override {
        check(PngGuarded(m_handles.png, [this] { png_write_end(m_handles.png, m_handles.info); }));
        // Reached only when the end of the PNG was written, as check throws otherwise.
        m_file.commit();
    }

private:
    void check(bool done) const {
        if (!done) {
            fail(m_output.failure);
        }
    }

    [[noreturn]] void fail(const std::string& reason) const {
        throw PictureError("Cannot create file \"" + m_path + "\". " + reason);
    }

    std::string m_path;
    AtomicFile m_file;
    // libpng keeps a pointer to this, and this one to m_file; both are declared before m_handles
    // and so are destroyed after it.
    PngOutput m_output;
    std::vector<png_byte> m_row;
    PngHandles m_handles;
};

} // namespace

std::unique_ptr<SheetWriter> OpenPngSheetWriter(const std::string& path, QSize size,
                                                std::optional<int> printDpi) {
    return std::make_unique<PngSheetWriter>(path, size, printDpi);
}

} // namespace morvel
