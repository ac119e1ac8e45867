// JPEG writing on libjpeg: baseline JFIF, 24-bit colour, streamed into an AtomicFile.
#include "picture/AtomicFile.h"
#include "picture/JpegCodec.h"
#include "picture/JpegErrors.h"
#include "picture/PictureError.h"

#include <array>
#include <vector>

namespace morvel {
namespace {

// The largest side libjpeg writes (JPEG_MAX_DIMENSION).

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

void WriteOrFail(j_compress_ptr cinfo, size_t size) {
    FileDestination& destination = DestinationOf(cinfo);
    if (!destination.file->Write(destination.buffer.data(), size)) {
        FailJpeg(reinterpret_cast<j_common_ptr>(cinfo), destination.file->Failure().c_str());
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
    WriteOrFail(cinfo, DestinationOf(cinfo).buffer.size());
    return TRUE;
}

void WriteLastBytes(j_compress_ptr cinfo) {
    const FileDestination& destination = DestinationOf(cinfo);
    WriteOrFail(cinfo, destination.buffer.size() - destination.base.free_in_buffer);
}

// One compression: the libjpeg object, its error manager and its destination.
class JpegCompressor {
public:
    JpegCompressor(AtomicFile& file, std::string path) : path_(std::move(path)) {
        destination_.file = &file;
        destination_.base.init_destination = StartBuffer;
        destination_.base.empty_output_buffer = WriteFullBuffer;
        destination_.base.term_destination = WriteLastBytes;
        cinfo_.err = InstallErrorManager(errors_);
        try {
            Run([this] {
                jpeg_create_compress(&cinfo_);
                cinfo_.dest = &destination_.base;
            });
        } catch (...) {
            jpeg_destroy_compress(&cinfo_);
            throw;
        }
    }
    ~JpegCompressor() { jpeg_destroy_compress(&cinfo_); }
    JpegCompressor(const JpegCompressor&) = delete;
    JpegCompressor& operator=(const JpegCompressor&) = delete;

    void Compress(const QImage& picture, int quality) {
        std::vector<JSAMPLE> row(size_t(picture.width()) * 3);
        Run([this, &picture, quality, &row] {
            cinfo_.image_width = JDIMENSION(picture.width());
            cinfo_.image_height = JDIMENSION(picture.height());
            cinfo_.input_components = 3;
            cinfo_.in_color_space = JCS_RGB;
            jpeg_set_defaults(&cinfo_);
            jpeg_set_quality(&cinfo_, quality, TRUE);
            jpeg_start_compress(&cinfo_, TRUE);
            while (cinfo_.next_scanline < cinfo_.image_height) {
                DropFourthByte(picture, int(cinfo_.next_scanline), row.data());
                JSAMPROW rows[1] = {row.data()};
                jpeg_write_scanlines(&cinfo_, rows, 1);
            }
            jpeg_finish_compress(&cinfo_);
        });
    }

private:
    static void DropFourthByte(const QImage& picture, int y, JSAMPLE* out) {
        const auto* pixels = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            *out++ = JSAMPLE(qRed(pixels[x]));
            *out++ = JSAMPLE(qGreen(pixels[x]));
            *out++ = JSAMPLE(qBlue(pixels[x]));
        }
    }

    template <typename Call> void Run(Call&& call) {
        if (!RunGuarded(errors_, std::forward<Call>(call))) {
            throw PictureError("Cannot create file \"" + path_ + "\". " + errors_.message);
        }
    }

    std::string path_;
    JpegErrorManager errors_;
    FileDestination destination_;
    jpeg_compress_struct cinfo_{};
};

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

} // namespace

void WriteJpeg(const QImage& image, const std::string& path, int quality) {
    CheckWritable(image, path);
    const QImage picture = image.format() == QImage::Format_RGB32
                               ? image
                               : image.convertToFormat(QImage::Format_RGB32);
    AtomicFile file(path);
    {
        JpegCompressor jpeg(file, path);
        jpeg.Compress(picture, quality);
    }
    file.Commit();
}

} // namespace morvel
