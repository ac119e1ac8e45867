#pragma once

#include <QByteArray>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <jpeglib.h>
#include <string>

namespace morvel {

// What a JPEG header says about showing the photo, gathered while libjpeg reads the header: the
// first EXIF segment (APP1) for the orientation, and the chunks of an ICC profile (APP2). Only
// these are kept, and no more than the format allows (one segment of EXIF, 255 chunks of
// profile), however many segments a file holds; every other APP1 and APP2 segment is passed
// over.
class JpegMetadata {
public:
    // Makes libjpeg hand the segments asked for to this object (through cinfo->client_data).
    // Before jpeg_read_header; the object must live as long as cinfo reads.
    void collect(j_decompress_ptr cinfo, bool orientation, bool colourProfile);

    // The EXIF orientation 1..8; 1 without an EXIF segment.
    int orientation() const;
    // The profile put together from its chunks in their order; empty when there is none or the
    // chunks do not make one whole (one missing, or told apart by different counts).
    QByteArray iccProfile() const;

private:
    static constexpr int kMaxChunks = 255;
    static boolean readApp1(j_decompress_ptr cinfo);
    static boolean readApp2(j_decompress_ptr cinfo);
    void takeIccChunk(int sequence, int count, std::string data);

    bool m_exifSeen = false;
    std::string m_exif;
    int m_chunkCount = 0; // as the first chunk told
    bool m_chunksDisagree = false;
    std::array<std::string, kMaxChunks> m_chunks;
    std::array<bool, kMaxChunks> m_chunkSeen{};
};

} // namespace morvel
