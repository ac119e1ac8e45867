#include "picture/JpegDecompressor.h"

#include "picture/JpegCodec.h"
#include "picture/PictureError.h"

#include <QtGlobal>
#include <cstdio>
#include <jerror.h>
#include <utility>

namespace morvel {
namespace {

// The libjpeg output colour space whose 4-byte pixels are QRgb values in memory (alpha 0xFF).
constexpr J_COLOR_SPACE kQRgbColourSpace =
    Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;

// Progressive files are decoded scan by scan; a crafted file can hold so many tiny scans that
// decoding never seems to end. libjpeg calls this at least once a scan.
void RefuseEndlessScans(j_common_ptr cinfo) {
    if (!cinfo->is_decompressor) {
        return;
    }
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (decompress->input_scan_number > kJpegMaxScans) {
        char text[96];
        std::snprintf(text, sizeof text, "The file holds more than %d scans.", kJpegMaxScans);
        FailJpeg(cinfo, text);
    }
}

} // namespace

JpegDecompressor::JpegDecompressor(const std::string& path)
    : name_(path), file_(OpenForReading(path)) {
    Create([this] { jpeg_stdio_src(&cinfo_, file_.get()); });
}

JpegDecompressor::JpegDecompressor(const uint8_t* data, size_t size, std::string name)
    : name_(std::move(name)) {
    Create([this, data, size] { jpeg_mem_src(&cinfo_, data, static_cast<unsigned long>(size)); });
}

JpegDecompressor::~JpegDecompressor() {
    jpeg_destroy_decompress(&cinfo_);
}

template <typename AttachSource> void JpegDecompressor::Create(AttachSource&& attachSource) {
    cinfo_.err = InstallErrorManager(errors_);
    progress_.progress_monitor = RefuseEndlessScans;
    try {
        Run([this, &attachSource] {
            jpeg_create_decompress(&cinfo_);
            cinfo_.mem->max_memory_to_use = kJpegMaxMemoryBytes;
            cinfo_.progress = &progress_;
            attachSource();
        });
    } catch (...) {
        // The destructor does not run for a constructor that throws.
        jpeg_destroy_decompress(&cinfo_);
        throw;
    }
}

template <typename Call> void JpegDecompressor::Run(Call&& call) {
    if (RunGuarded(errors_, std::forward<Call>(call))) {
        return;
    }
    // libjpeg asks for backing store when its memory cap is too small for the picture.
    const std::string reason = errors_.base.msg_code == JERR_NO_BACKING_STORE
                                   ? "The picture needs more than " +
                                         std::to_string(kJpegMaxMemoryBytes / (1024 * 1024)) +
                                         " MB of memory to decode."
                                   : std::string(errors_.message);
    throw PictureError("Cannot read JPEG file \"" + name_ + "\". " + reason);
}

QSize JpegDecompressor::ReadHeader() {
    Run([this] { jpeg_read_header(&cinfo_, TRUE); });
    return QSize(int(cinfo_.image_width), int(cinfo_.image_height));
}

void JpegDecompressor::Start() {
    const int64_t pixels = int64_t(cinfo_.image_width) * cinfo_.image_height;
    if (pixels > kJpegMaxPixels) {
        throw PictureError("Cannot read JPEG file \"" + name_ + "\". The picture is " +
                           std::to_string(cinfo_.image_width) + " x " +
                           std::to_string(cinfo_.image_height) +
                           " pixels, more than this program decodes.");
    }
    const bool cmyk = cinfo_.jpeg_color_space == JCS_CMYK || cinfo_.jpeg_color_space == JCS_YCCK;
    // Adobe applications write CMYK inverted (0 = full ink) and say so with their marker.
    rowFormat_ = !cmyk                     ? JpegRowFormat::Rgb32
                 : cinfo_.saw_Adobe_marker ? JpegRowFormat::InvertedCmyk
                                           : JpegRowFormat::Cmyk;
    cinfo_.out_color_space = cmyk ? JCS_CMYK : kQRgbColourSpace;
    Run([this] { jpeg_start_decompress(&cinfo_); });
}

size_t JpegDecompressor::RowBytes() const {
    return size_t(cinfo_.output_width) * 4;
}

void JpegDecompressor::ReadRow(uint8_t* row) {
    Run([this, row] {
        JSAMPROW rows[1] = {row};
        jpeg_read_scanlines(&cinfo_, rows, 1);
    });
}

void JpegDecompressor::SkipRows(int count) {
    Run([this, count] { jpeg_skip_scanlines(&cinfo_, JDIMENSION(count)); });
}

} // namespace morvel
