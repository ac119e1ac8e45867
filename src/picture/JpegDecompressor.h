#pragma once

#include "picture/FileHandle.h"
#include "picture/JpegErrors.h"

#include <QRgb>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <string>

namespace morvel {

// How a decoded scanline is laid out: 4-byte pixels in QRgb memory order, or CMYK to convert.
enum class JpegRowFormat { Rgb32, Cmyk, InvertedCmyk };

// One decompression of a JPEG file or memory buffer with the program's safety limits: libjpeg's
// memory cap, the scan cap and the pixel cap. Every libjpeg error becomes a PictureError that
// names the file. Owns the libjpeg object and the file; both are released with it.
class JpegDecompressor {
public:
    // Opens the file; throws PictureError "Cannot open file ..." when it cannot be opened.
    explicit JpegDecompressor(const std::string& path);
    // Reads from memory; name is used in messages.
    JpegDecompressor(const uint8_t* data, size_t size, std::string name);
    ~JpegDecompressor();
    JpegDecompressor(const JpegDecompressor&) = delete;
    JpegDecompressor& operator=(const JpegDecompressor&) = delete;

    // Parses the markers up to the first scan; the pixel size of the picture.
    QSize ReadHeader();

    // Chooses the output layout, refuses pictures over kJpegMaxPixels and starts decompression
    // (for multi-scan files this reads all scans). After ReadHeader.
    void Start();
    JpegRowFormat RowFormat() const { return rowFormat_; }
    // Bytes of one decoded scanline.
    size_t RowBytes() const;

    // Decodes the next scanline into row (RowBytes() long).
    void ReadRow(uint8_t* row);
    // Passes over the next count scanlines without producing them.
    void SkipRows(int count);

private:
    template <typename Call> void Run(Call&& call);
    template <typename AttachSource> void Create(AttachSource&& attachSource);

    std::string name_;
    FileHandle file_;
    JpegErrorManager errors_;
    jpeg_progress_mgr progress_{};
    jpeg_decompress_struct cinfo_{};
    JpegRowFormat rowFormat_ = JpegRowFormat::Rgb32;
};

} // namespace morvel
