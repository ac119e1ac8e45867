/*
 * Walks a PNG file chunk by chunk and lists the byte ranges to keep, leaving out text chunks and
 * whatever follows IEND. Each chunk's length is checked against the file before its data is
 * touched, and critical chunks also have their CRC computed. The walk ends at IEND or at the first
 * problem, which it describes in the refusal; the pieces gathered by then are incomplete, so
 * callers must look at the refusal first. Reads use pread, which leaves the descriptor's file
 * offset where it was.
 */
#include "picture/PngChunks.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace morvel {
namespace {

constexpr int64_t kPngSignatureBytes = 8;
constexpr int64_t kChunkHeaderBytes = 8; // length and type
constexpr int64_t kChunkCrcBytes = 4;
constexpr int64_t kMaxChunkLength = 0x7FFFFFFF;
constexpr size_t kCrcBufferBytes = 64 * 1024;

bool IsTextChunk(std::string_view type) {
    return type == "tEXt" || type == "zTXt" || type == "iTXt";
}

// Critical chunks (an upper-case first letter) stop libpng when damaged; ancillary ones are
// dropped with a warning.
bool IsCritical(std::string_view type) {
    return type[0] >= 'A' && type[0] <= 'Z';
}

// Adds the file's bytes [offset, offset + length) after the pieces, joined to the last piece
// when it ends where they start.
void Keep(std::vector<FilePiece>& pieces, int64_t offset, int64_t length) {
    // The signature {0, 8} followed by an IHDR chunk of 25 bytes at 8 becomes one piece {0, 33}; a
    // new piece starts only after a skipped chunk.
    if (!pieces.empty() && pieces.back().offset + pieces.back().length == offset) {
        pieces.back().length += length;
    } else {
        pieces.push_back({offset, length, {}});
    }
}

uint32_t BigEndian32(const unsigned char* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 |
           uint32_t(bytes[3]);
}

// Whether the CRC stored after the chunk's data is that of its type and data.
bool CrcMatches(int descriptor, int64_t chunkAt, int64_t length) {
    // Sized to the chunk, up to 64 KiB: an IHDR with 13 data bytes needs 17 with its type, while a
    // large chunk goes through the buffer in several rounds.
    std::vector<unsigned char> buffer(size_t(std::min<int64_t>(
        int64_t(kCrcBufferBytes), std::max<int64_t>(length + 4, kChunkCrcBytes))));
    uLong crc = crc32(0, nullptr, 0);
    int64_t at = chunkAt + 4; // the type, then the data
    int64_t left = 4 + length;
    while (left > 0) {
        const auto count = size_t(std::min<int64_t>(left, int64_t(buffer.size())));
        // A short or failed read counts as a mismatch.
        if (pread(descriptor, buffer.data(), count, off_t(at)) != ssize_t(count)) {
            return false;
        }
        crc = crc32(crc, buffer.data(), uInt(count));
        at += int64_t(count);
        left -= int64_t(count);
    }
    // The loop has left the position just past the data, where the stored CRC begins.
    std::array<unsigned char, kChunkCrcBytes> stored{};
    return pread(descriptor, stored.data(), stored.size(), off_t(at)) == ssize_t(stored.size()) &&
           BigEndian32(stored.data()) == uint32_t(crc);
}

} // namespace

PngChunkWalk WalkPngChunks(std::FILE* file, int64_t fileBytes) {
    const int descriptor = fileno(file);
    PngChunkWalk walk;
    // Clamped for a file shorter than the signature; the first header check then refuses it.
    Keep(walk.pieces, 0, std::min(kPngSignatureBytes, fileBytes));
    int64_t at = kPngSignatureBytes;
    while (true) {
        std::array<unsigned char, kChunkHeaderBytes> header{};
        if (at + kChunkHeaderBytes > fileBytes ||
            pread(descriptor, header.data(), header.size(), off_t(at)) != ssize_t(header.size())) {
            walk.refusal = "The file ends before its IEND chunk.";
            return walk;
        }
        const int64_t length = BigEndian32(header.data());
        const std::string type(reinterpret_cast<const char*>(header.data()) + 4, 4);
        // The length is at most 2^32 - 1, so this sum cannot overflow 64 bits even before the
        // length is checked.
        const int64_t chunkBytes = kChunkHeaderBytes + length + kChunkCrcBytes;
        if (length > kMaxChunkLength) {
            walk.refusal = "Its " + type + " chunk claims a length over 2^31 - 1 bytes.";
            return walk;
        }
        // Compares with what is left from this chunk's start, so its CRC must fit as well.
        if (chunkBytes > fileBytes - at) {
            walk.refusal = "The file ends in the middle of its " + type + " chunk.";
            return walk;
        }
        // Text chunks still have to fit in the file, but their CRC is not checked because they are
        // not passed on.
        if (!IsTextChunk(type)) {
            if (IsCritical(type) && !CrcMatches(descriptor, at, length)) {
                walk.refusal = "Its " + type + " chunk is damaged: its CRC does not match.";
                return walk;
            }
            Keep(walk.pieces, at, chunkBytes);
            // Checked after adding, so 4096 pieces pass and the 4097th is refused.
            if (walk.pieces.size() > kMaxPngPieces) {
                walk.refusal = "Its text chunks cut it into more than " +
                               std::to_string(kMaxPngPieces) + " pieces.";
                return walk;
            }
        }
        at += chunkBytes;
        // IEND has been kept by now, so the pieces end with it.
        if (type == "IEND") {
            return walk;
        }
    }
}

} // namespace morvel
