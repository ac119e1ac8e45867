#pragma once

#include "picture/DecodeMemory.h"
#include "picture/JpegErrors.h"
#include "picture/JpegFileSource.h"
#include "picture/JpegMetadata.h"

#include <QByteArray>
#include <QRgb>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <optional>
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
// memory cap, the scan cap, the work budget, the pixel cap and the decode memory limit shared
// with other decodes. Every libjpeg error becomes a PictureError that names the file. Owns the
// libjpeg object, the file and the memory reservation; all are released with it.
class JpegDecompressor {
public:
    // Opens the file; throws PictureError "Cannot open file ..." when it cannot be opened.
    explicit JpegDecompressor(const std::string& path);
    // Reads from memory; name is used in messages.
    JpegDecompressor(const uint8_t* data, size_t size, std::string name);
    ~JpegDecompressor();
    JpegDecompressor(const JpegDecompressor&) = delete;
    JpegDecompressor& operator=(const JpegDecompressor&) = delete;

    // Keeps, while the header is read, the segments that say how the photo is turned (APP1, for
    // orientation()) and what its colours mean (APP2, for iccProfile()). Before readHeader().
    void keepMetadata(bool orientation, bool colourProfile);
    // The size of the file or buffer read, -1 when unknown.
    int64_t inputBytes() const { return m_inputBytes; }
    // Parses the markers up to the first scan; the pixel size of the picture.
    QSize readHeader();
    // The EXIF orientation (1..8) of the first APP1 EXIF segment kept; 1 when there is none.
    int orientation() const;
    // The embedded ICC profile put together from its APP2 chunks; empty when there is none or
    // its chunks are damaged.
    QByteArray iccProfile() const;
    // Whether the picture is greyscale; whether the scanlines hold CMYK, inverted as Adobe writes
    // it. After readHeader().
    bool isGreyscale() const;
    bool isCmyk() const;
    bool isInvertedCmyk() const;

    // Decodes the picture reduced to 1 / denominator of its size (1, 2, 4 or 8) through libjpeg's
    // DCT scaling. Before start().
    void scaleDown(int denominator);
    // The size of the scanlines decoded. After start().
    QSize outputSize() const;

    // Throws when the header promises what start() will refuse whatever the output: more pixels
    // than kJpegMaxPixels, more coefficients than kJpegMaxCoefficientBytes, scans that the file
    // is too short to hold, or more memory than the decode memory limit. Reading the size and
    // decoding agree through it. After readHeader().
    void refuseUndecodable() const;

    // Refuses what refuseUndecodable() refuses and a decode whose memory, with outputBytes for
    // the caller's picture, passes the decode memory limit; waits until other decodes leave room
    // for it; then chooses the output layout and starts decompression (for multi-scan files this
    // reads all scans). After readHeader().
    void start(int64_t outputBytes);
    JpegRowFormat rowFormat() const { return m_rowFormat; }
    // Bytes of one decoded scanline.
    size_t rowBytes() const;

    // Decodes the next scanline into row (rowBytes() long).
    void readRow(uint8_t* row);
    // Passes over the next count scanlines without producing them.
    void skipRows(int count);

private:
    template <typename Call> void run(Call&& call);
    [[noreturn]] void fail(const std::string& reason) const;
    // Memory libjpeg and the row buffers need for this picture, apart from the caller's output.
    int64_t workingBytes() const;
    void refuseOverDecodeMemory(int64_t needed) const;
    template <typename AttachSource> void create(AttachSource&& attachSource);

    std::string m_name;
    std::optional<RegularFileDescriptor> m_file;
    std::optional<JpegFileSource> m_source;
    int64_t m_inputBytes = -1; // -1: not known
    JpegErrorManager m_errors;
    JpegWorkMeter m_progress;
    jpeg_decompress_struct m_cinfo{};
    JpegMetadata m_metadata;
    JpegRowFormat m_rowFormat = JpegRowFormat::Rgb32;
    std::optional<DecodeMemoryReservation> m_memory;
};

} // namespace morvel
