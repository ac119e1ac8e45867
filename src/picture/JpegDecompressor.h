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

// libjpeg's progress manager with the count of decoding work (see kJpegMaxScansPerBlock).
struct JpegWorkMeter {
    jpeg_progress_mgr base{}; // first, so that a jpeg_progress_mgr* is a JpegWorkMeter*
    int countedScan = 0;
    int64_t blockVisits = 0;
};

// One decompression of a JPEG file or memory buffer with the program's safety limits: libjpeg's
// memory cap, the scan cap, the work budget and the pixel cap. Every libjpeg error becomes a
// PictureError that names the file. Owns the libjpeg object and the file; both are released with
// it.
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
    QSize readHeader();

    // Throws when the header promises a picture start() will refuse (over kJpegMaxPixels), so
    // that reading the size and decoding agree. After readHeader().
    void refuseOversize() const;

    // Chooses the output layout, refuses pictures over kJpegMaxPixels and starts decompression
    // (for multi-scan files this reads all scans). After readHeader().
    void start();
    JpegRowFormat rowFormat() const { return m_rowFormat; }
    // Bytes of one decoded scanline.
    size_t rowBytes() const;

    // Decodes the next scanline into row (rowBytes() long).
    void readRow(uint8_t* row);
    // Passes over the next count scanlines without producing them.
    void skipRows(int count);

private:
    template <typename Call> void run(Call&& call);
    template <typename AttachSource> void create(AttachSource&& attachSource);

    std::string m_name;
    FileHandle m_file;
    JpegErrorManager m_errors;
    JpegWorkMeter m_progress;
    jpeg_decompress_struct m_cinfo{};
    JpegRowFormat m_rowFormat = JpegRowFormat::Rgb32;
};

} // namespace morvel
