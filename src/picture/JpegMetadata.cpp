/*
 * Gathers EXIF and ICC data through marker processors that libjpeg calls as it meets the segments.
 * A processor reads its segment straight from the source manager, length field first, and has to
 * consume it to the last byte, because libjpeg looks for the next marker where it stops. The
 * leading bytes decide whether a segment is stored or skipped. ICC chunks go into slots by
 * sequence number and contradictions are only noted on the way, so iccProfile() can judge the set
 * once the header has been read.
 */
#include "picture/JpegMetadata.h"

#include "picture/ExifOrientation.h"

#include <algorithm>
#include <cstring>

namespace morvel {
namespace {

constexpr char kIccSignature[12] = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0};
constexpr size_t kIccHeaderBytes = sizeof kIccSignature + 2; // signature, sequence, count
constexpr size_t kExifSignatureBytes = 6;

// Reads count bytes of the segment from libjpeg's source. The program's sources never suspend:
// at the end of a file they hand out an end marker, so a cut segment ends in those bytes.
void ReadSegmentBytes(j_decompress_ptr cinfo, char* out, size_t count) {
    jpeg_source_mgr& source = *cinfo->src;
    while (count > 0) {
        if (source.bytes_in_buffer == 0) {
            (void)source.fill_input_buffer(cinfo);
            // The refill has set a new pointer and count, so they are looked at afresh.
            continue;
        }
        const size_t take = std::min(count, source.bytes_in_buffer);
        std::memcpy(out, source.next_input_byte, take);
        source.next_input_byte += take;
        source.bytes_in_buffer -= take;
        out += take;
        count -= take;
    }
}

std::string ReadSegment(j_decompress_ptr cinfo, size_t count) {
    std::string bytes(count, '\0');
    ReadSegmentBytes(cinfo, bytes.data(), count);
    return bytes;
}

void SkipSegment(j_decompress_ptr cinfo, size_t count) {
    if (count > 0) {
        cinfo->src->skip_input_data(cinfo, long(count));
    }
}

// The bytes of the segment after its length field.
size_t SegmentLength(j_decompress_ptr cinfo) {
    unsigned char length[2];
    ReadSegmentBytes(cinfo, reinterpret_cast<char*>(length), 2);
    // The length is big-endian and counts its own two bytes: 0x01 0x0A is 266, which leaves 264. A
    // value of 0 or 1 gives 0, as the subtraction would otherwise wrap to a huge size.
    const size_t whole = size_t(length[0]) << 8 | length[1];
    return whole >= 2 ? whole - 2 : 0;
}

JpegMetadata& MetadataOf(j_decompress_ptr cinfo) {
    return *static_cast<JpegMetadata*>(cinfo->client_data);
}

} // namespace

void JpegMetadata::collect(j_decompress_ptr cinfo, bool orientation, bool colourProfile) {
    // The processors are static and receive nothing but cinfo, so this pointer is their way back
    // to the object.
    cinfo->client_data = this;
    if (orientation) {
        jpeg_set_marker_processor(cinfo, JPEG_APP0 + 1, &JpegMetadata::readApp1);
    }
    if (colourProfile) {
        jpeg_set_marker_processor(cinfo, JPEG_APP0 + 2, &JpegMetadata::readApp2);
    }
}

boolean JpegMetadata::readApp1(j_decompress_ptr cinfo) {
    JpegMetadata& metadata = MetadataOf(cinfo);
    const size_t length = SegmentLength(cinfo);
    // The length check also keeps the subtractions of the signature size below from wrapping.
    if (metadata.m_exifSeen || length < kExifSignatureBytes) {
        SkipSegment(cinfo, length);
        return TRUE;
    }
    std::string payload = ReadSegment(cinfo, kExifSignatureBytes);
    const auto* signature = reinterpret_cast<const uint8_t*>(payload.data());
    if (!IsExifPayload(signature, payload.size())) {
        SkipSegment(cinfo, length - kExifSignatureBytes); // XMP and such
        return TRUE;
    }
    // The signature stays at the front of what is kept, so orientation() passes on the payload
    // from its first byte.
    payload += ReadSegment(cinfo, length - kExifSignatureBytes);
    metadata.m_exif = std::move(payload);
    metadata.m_exifSeen = true;
    return TRUE;
}

boolean JpegMetadata::readApp2(j_decompress_ptr cinfo) {
    JpegMetadata& metadata = MetadataOf(cinfo);
    const size_t length = SegmentLength(cinfo);
    if (length < kIccHeaderBytes) {
        SkipSegment(cinfo, length);
        return TRUE;
    }
    const std::string header = ReadSegment(cinfo, kIccHeaderBytes);
    if (std::memcmp(header.data(), kIccSignature, sizeof kIccSignature) != 0) {
        SkipSegment(cinfo, length - kIccHeaderBytes);
        return TRUE;
    }
    // Through uint8_t, because a signed char would turn chunk 200 into -56 and fail the range
    // check.
    const int sequence = uint8_t(header[sizeof kIccSignature]);
    const int count = uint8_t(header[sizeof kIccSignature + 1]);
    // The range is checked before the slot is looked up. As count is at most 255, the index is at
    // most 254, the last slot. Chunk 3 of 2, or a second chunk 1, is not wanted.
    const bool wanted =
        sequence >= 1 && sequence <= count && !metadata.m_chunkSeen[size_t(sequence - 1)];
    if (!wanted) {
        // The flag is never cleared, so one such chunk discards the whole profile.
        metadata.m_chunksDisagree = true;
        SkipSegment(cinfo, length - kIccHeaderBytes);
        return TRUE;
    }
    metadata.takeIccChunk(sequence, count, ReadSegment(cinfo, length - kIccHeaderBytes));
    return TRUE;
}

void JpegMetadata::takeIccChunk(int sequence, int count, std::string data) {
    // An accepted chunk has a count of at least 1, so 0 means that none has come yet. If the first
    // says 1 of 3 and the next 2 of 2, the two disagree.
    if (m_chunkCount == 0) {
        m_chunkCount = count;
    }
    if (count != m_chunkCount) {
        m_chunksDisagree = true;
        return;
    }
    m_chunkSeen[size_t(sequence - 1)] = true;
    m_chunks[size_t(sequence - 1)] = std::move(data);
}

int JpegMetadata::orientation() const {
    return ExifOrientation(reinterpret_cast<const uint8_t*>(m_exif.data()), m_exif.size());
}

QByteArray JpegMetadata::iccProfile() const {
    if (m_chunkCount == 0 || m_chunksDisagree) {
        return {};
    }
    QByteArray profile;
    // Slot order restores the profile even when the file holds chunk 2 before chunk 1. With chunks
    // 1 and 3 of 3, the gap at i = 1 gives an empty result, not a partial profile.
    for (int i = 0; i < m_chunkCount; ++i) {
        if (!m_chunkSeen[size_t(i)]) {
            return {};
        }
        profile.append(m_chunks[size_t(i)].data(), qsizetype(m_chunks[size_t(i)].size()));
    }
    return profile;
}

} // namespace morvel
