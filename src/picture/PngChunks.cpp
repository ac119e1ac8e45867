#include "picture/PngChunks.h"

#include <array>
#include <string_view>
#include <unistd.h>

namespace morvel {
namespace {

constexpr int64_t kPngSignatureBytes = 8;
constexpr int64_t kChunkHeaderBytes = 8; // length and type
constexpr int64_t kChunkCrcBytes = 4;
constexpr int64_t kMaxChunkLength = 0x7FFFFFFF;

bool IsTextChunk(std::string_view type) {
    return type == "tEXt" || type == "zTXt" || type == "iTXt";
}

// Adds the file's bytes [offset, offset + length) after the pieces, joined to the last piece
// when it ends where they start.
void Keep(std::vector<FilePiece>& pieces, int64_t offset, int64_t length) {
    if (!pieces.empty() && pieces.back().offset + pieces.back().length == offset) {
        pieces.back().length += length;
    } else {
        pieces.push_back({offset, length, {}});
    }
}

} // namespace

std::optional<std::vector<FilePiece>> PngWithoutTextChunks(std::FILE* file, int64_t fileBytes) {
    const int descriptor = fileno(file);
    std::vector<FilePiece> pieces;
    Keep(pieces, 0, std::min(kPngSignatureBytes, fileBytes));
    int64_t at = kPngSignatureBytes;
    while (at < fileBytes) {
        std::array<unsigned char, kChunkHeaderBytes> header{};
        if (pread(descriptor, header.data(), header.size(), off_t(at)) != ssize_t(header.size())) {
            break;
        }
        const int64_t length = int64_t(header[0]) << 24 | int64_t(header[1]) << 16 |
                               int64_t(header[2]) << 8 | int64_t(header[3]);
        const std::string_view type(reinterpret_cast<const char*>(header.data()) + 4, 4);
        const int64_t chunkBytes = kChunkHeaderBytes + length + kChunkCrcBytes;
        if (length > kMaxChunkLength || chunkBytes > fileBytes - at) {
            break;
        }
        if (!IsTextChunk(type)) {
            Keep(pieces, at, chunkBytes);
            if (pieces.size() > kMaxPngPieces) {
                return std::nullopt;
            }
        }
        at += chunkBytes;
        if (type == "IEND") {
            return pieces;
        }
    }
    if (at < fileBytes) {
        Keep(pieces, at, fileBytes - at);
    }
    return pieces;
}

} // namespace morvel
