// JPEG writing on libjpeg: baseline JFIF, 24-bit colour, streamed into an AtomicFile.
#include "files/AtomicFile.h"
#include "files/PictureError.h"
#include "picture/JpegCodec.h"
#include "picture/JpegErrors.h"
#include "picture/SheetWriters.h"

#include <QSysInfo>
#include <array>
#include <vector>

namespace morvel {
namespace {

// Format_RGB32's bytes in memory, as libjpeg-turbo names them: its colour conversion reads the
// picture's rows in place.
constexpr J_COLOR_SPACE kRgb32ColourSpace =
    QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;

// libjpeg destination that hands each full buffer to the file; a failed write ends the
// compression with the system's reason.
struct FileDestination {
    jpeg_destination_mgr base{}; // first, so that cinfo->dest is a FileDestination*
    AtomicFile* file = nullptr;
    std::array<JOCTET, 64 * 1024> buffer{};
};

FileDestination& DestinationOf(j_compress_ptr cinfo) {
    return *reinterpret_cast<FileDestination*>(cinfo->dest);
}

// Sends the first size bytes of the buffer to the file, then gives libjpeg the whole buffer again.
// The reset matters: without it the next bytes would not start at the front, where the next write
// begins.
void WriteOrFail(j_compress_ptr cinfo, size_t size) {
    FileDestination& destination = DestinationOf(cinfo);
    if (!destination.file->write(destination.buffer.data(), size)) {
        FailJpeg(reinterpret_cast<j_common_ptr>(cinfo), destination.file->failure().c_str());
    }
    destination.base.next_output_byte = destination.buffer.data();
    destination.base.free_in_buffer = destination.buffer.size();
}

void StartBuffer(j_compress_ptr cinfo) {
    FileDestination& destination = DestinationOf(cinfo);
    destination.base.next_output_byte = destination.buffer.data();
    destination.base.free_in_buffer = destination.buffer.size();
}

boolean WriteFullBuffer(j_compress_ptr cinfo) {
    // libjpeg calls this when no space is left and does not promise that free_in_buffer is current
    // then, so the whole 65536 bytes are written whatever the counter says.
    WriteOrFail(cinfo, DestinationOf(cinfo).buffer.size());
    // TRUE says the buffer was emptied; FALSE would make libjpeg suspend.
    return TRUE;
}

void WriteLastBytes(j_compress_ptr cinfo) {
    const FileDestination& destination = DestinationOf(cinfo);
    // Here the counter is valid: with 65000 bytes still free, 65536 - 65000 = 536 bytes are
    // written.
    WriteOrFail(cinfo, destination.buffer.size() - destination.base.free_in_buffer);
}

// One compression: the libjpeg object, its error manager and its destination.
class JpegCompressor {
public:
    JpegCompressor(AtomicFile& file, std::string path) : m_path(std::move(path)) {
        m_destination.file = &file;
        m_destination.base.init_destination = StartBuffer;
        m_destination.base.empty_output_buffer = WriteFullBuffer;
        m_destination.base.term_destination = WriteLastBytes;
        // The error manager goes in before jpeg_create_compress, which may already report errors
        // through it. The destination is set after that call, because it clears the other fields
        // of the struct.
        m_cinfo.err = InstallErrorManager(m_errors);
        try {
            run([this] {
                jpeg_create_compress(&m_cinfo);
                m_cinfo.dest = &m_destination.base;
            });
        } catch (...) {
            // The destructor does not run for an object whose constructor throws, so libjpeg's
            // memory is released here.
            jpeg_destroy_compress(&m_cinfo);
            throw;
        }
    }
    ~JpegCompressor() { jpeg_destroy_compress(&m_cinfo); }
    // m_cinfo points into m_errors and m_destination, so a copy would still use the first object's
    // members.
    JpegCompressor(const JpegCompressor&) = delete;
    JpegCompressor& operator=(const JpegCompressor&) = delete;

    void start(QSize size, int quality, std::optional<int> printDpi) {
        run([this, size, quality, printDpi] {
            m_cinfo.image_width = JDIMENSION(size.width());
            m_cinfo.image_height = JDIMENSION(size.height());
            // Four bytes to a pixel, the unused one included; the count must agree with the colour
            // space.
            m_cinfo.input_components = 4;
            m_cinfo.in_color_space = kRgb32ColourSpace;
            // The defaults depend on in_color_space and overwrite quality and density, so this
            // comes after the input fields and before the two settings below.
            jpeg_set_defaults(&m_cinfo);
            // TRUE keeps the quantisation values within the 8 bits that baseline JPEG allows.
            jpeg_set_quality(&m_cinfo, quality, TRUE);
            if (printDpi) {
                m_cinfo.density_unit = 1; // dots per inch
                m_cinfo.X_density = UINT16(*printDpi);
                m_cinfo.Y_density = UINT16(*printDpi);
            }
            jpeg_start_compress(&m_cinfo, TRUE);
        });
    }

    // The next rows of the picture, Format_RGB32, handed to libjpeg as they lie in memory.
    void writeRows(const QImage& rows) {
        m_rows.resize(size_t(rows.height()));
        for (int y = 0; y < rows.height(); ++y) {
            // libjpeg takes rows as writable, yet only reads them.
            m_rows[size_t(y)] = const_cast<JSAMPROW>(rows.constScanLine(y));
        }
        run([this] {
            for (JDIMENSION written = 0; written < m_rows.size();) {
                // A call may take fewer rows than offered, so the loop goes on from the first row
                // not taken. With 16 rows offered and 10 left in the picture, the first call takes
                // 10, the second takes 0 and the loop ends.
                const JDIMENSION taken = jpeg_write_scanlines(&m_cinfo, m_rows.data() + written,
                                                              JDIMENSION(m_rows.size()) - written);
                if (taken == 0) {
                    break; // past the picture's last row: libjpeg has warned
                }
                written += taken;
            }
        });
    }

    void finish() {
        // Ends in WriteLastBytes. libjpeg raises an error here if fewer rows were written than
        // start() announced.
        run([this] { jpeg_finish_compress(&m_cinfo); });
    }

private:
    // Turns a libjpeg failure, a failed file write among them, into a PictureError that names the
    // file and carries the text left in m_errors.
    template <typename Call> void run(Call&& call) {
        if (!RunGuarded(m_errors, std::forward<Call>(call))) {
            throw PictureError("Cannot create file \"" + m_path + "\". " + m_errors.message);
        }
    }

    std::string m_path;
    std::vector<JSAMPROW> m_rows;
    JpegErrorManager m_errors;
    FileDestination m_destination;
    jpeg_compress_struct m_cinfo{};
};

// WriteJpeg calls this before it builds the writer, so a refused picture never gets as far as an
// AtomicFile.
void CheckWritable(const QImage& picture, const std::string& path) {
    if (picture.isNull()) {
        throw PictureError("Cannot create file \"" + path + "\". The picture is empty.");
    }
    if (picture.width() > kJpegMaxSide || picture.height() > kJpegMaxSide) {
        throw PictureError("Cannot create file \"" + path + "\". The picture is " +
                           std::to_string(picture.width()) + " x " +
                           std::to_string(picture.height()) +
                           " pixels; a JPEG file holds at most " + std::to_string(kJpegMaxSide) +
                           " pixels on a side.");
    }
}

// A JPEG file written a band of rows at a time.
class JpegSheetWriter : public SheetWriter {
public:
    JpegSheetWriter(const std::string& path, QSize size, int quality,
                    std::optional<int> printDpi = std::nullopt)
        : m_file(path), m_jpeg(m_file, path) {
        m_jpeg.start(size, quality, printDpi);
    }

    void writeBand(const QImage& band) override { m_jpeg.writeRows(band); }

    void finish() override {
        // Compression ends first, since that writes the bytes still in the buffer; a commit before
        // it would lack the end of the picture. If it throws, commit is not reached.
        m_jpeg.finish();
        m_file.commit();
    }

private:
    // Declared before m_jpeg, which keeps a pointer to it: members are built in this order and
    // destroyed in reverse.
    AtomicFile m_file;
    JpegCompressor m_jpeg;
};

} // namespace

void WriteJpeg(const QImage& image, const std::string& path, int quality) {
    CheckWritable(image, path);
    // writeRows hands over raw 32-bit rows, so any other format is converted first.
    const QImage picture = image.format() == QImage::Format_RGB32
                               ? image
                               : image.convertToFormat(QImage::Format_RGB32);
    JpegSheetWriter writer(path, picture.size(), quality);
    writer.writeBand(picture);
    writer.finish();
}

std::unique_ptr<SheetWriter> OpenJpegSheetWriter(const std::string& path, QSize size, int quality,
                                                 std::optional<int> printDpi) {
    // The caller passes bands from top to bottom, size.height() rows in total, then calls
    // finish().
    return std::make_unique<JpegSheetWriter>(path, size, quality, printDpi);
}

} // namespace morvel
