#pragma once

#include <QByteArray>
#include <QImage>
#include <string>
#include <vector>

namespace morvel::test {

// What a test photo says about itself besides its pixels.
struct PhotoTags {
    int orientation = 0;        // EXIF Orientation written in APP1; 0: no EXIF segment
    bool bigEndianExif = false; // the TIFF structure in Motorola byte order
    bool cmyk = false;          // the pixels as Adobe CMYK (inverted), one byte per ink
    bool greyscale = false;     // one component, the green of each pixel
    int quality = 95;
};

// The EXIF payload of an APP1 segment ("Exif\0\0", TIFF header, IFD0) whose IFD0 holds a few
// tags before the orientation, so that a reader must walk the directory.
std::string ExifPayload(int orientation, bool bigEndian);

// Writes the picture as a 4:4:4 JPEG with the tags, and the ICC profile in APP2 chunks unless it
// is empty. For cmyk the picture's pixels are taken as Adobe CMYK bytes in memory order C, M, Y,
// K (inverted: 255 is no ink). Throws std::runtime_error on failure.
void WriteTaggedJpeg(const std::string& path, const QImage& picture, const PhotoTags& tags,
                     const QByteArray& iccProfile = {});

// A marker segment: 0xFF, the marker code, the length and the payload.
std::string Segment(int marker, const std::string& payload);

// The ICC chunk payload: "ICC_PROFILE\0", sequence number (from 1), count, the data.
std::string IccChunk(int sequence, int count, const std::string& data);

// The JPEG file with the segments put right after its start marker, in the order given.
std::string WithSegmentsAtStart(const std::string& jpeg, const std::vector<std::string>& segments);

} // namespace morvel::test
