#include "picture/WebPChunks.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unistd.h>

namespace morvel {
namespace {

constexpr int64_t kRiffHeaderBytes = 12; // "RIFF", size, "WEBP"
constexpr int64_t kChunkHeaderBytes = 8; // FourCC and size
// Pieces kept at most: metadata between the frames of an animation could cut the file into
// millions, while only the first frame is drawn.
constexpr size_t kMaxPieces = 4096;
// Chunk headers read at most: a RIFF size of gigabytes over empty chunks would otherwise cost a
// read every 8 bytes.
constexpr int kMaxChunks = 65536;
// What is kept at most of a chunk list that cannot be walked: enough for the reader to see the
// damage, never the gigabytes a false chunk size could claim.
constexpr int64_t kMaxDamagedTailBytes = 64 * 1024;

constexpr std::array<std::string_view, 7> kPictureChunks{"VP8X", "VP8 ", "VP8L", "ALPH",
                                                         "ANIM", "ANMF", "ICCP"};

uint32_t LittleEndian32(const unsigned char* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

bool Wanted(std::string_view type, int64_t length) {
    if (type == "ICCP" && length > kMaxWebPProfileBytes) {
        return false;
    }
    return std::find(kPictureChunks.begin(), kPictureChunks.end(), type) != kPictureChunks.end();
}

} // namespace

std::vector<FilePiece> WebPPictureChunks(std::FILE* file, int64_t fileBytes) {
    const int descriptor = fileno(file);
    std::array<unsigned char, kRiffHeaderBytes> riff{};
    if (fileBytes < kRiffHeaderBytes ||
        pread(descriptor, riff.data(), riff.size(), 0) != ssize_t(riff.size())) {
        return {{0, fileBytes, {}}};
    }
    const int64_t end = std::min<int64_t>(fileBytes, 8 + int64_t(LittleEndian32(&riff[4])));
    // The header is bytes of its own from the start, its size set once the rest is known.
    QByteArray header(reinterpret_cast<const char*>(riff.data()), riff.size());
    std::vector<FilePiece> pieces{{0, kRiffHeaderBytes, header}};
    int64_t at = kRiffHeaderBytes;
    bool damaged = false;
    for (int chunks = 0;
         at + kChunkHeaderBytes <= end && pieces.size() < kMaxPieces && chunks < kMaxChunks;
         ++chunks) {
        std::array<unsigned char, kChunkHeaderBytes> chunk{};
        if (pread(descriptor, chunk.data(), chunk.size(), off_t(at)) != ssize_t(chunk.size())) {
            damaged = true;
            break;
        }
        const int64_t length = LittleEndian32(&chunk[4]);
        const int64_t chunkBytes = kChunkHeaderBytes + length + (length & 1);
        if (chunkBytes > end - at) {
            damaged = true;
            break;
        }
        if (Wanted(std::string_view(reinterpret_cast<const char*>(chunk.data()), 4), length)) {
            FilePiece& last = pieces.back();
            if (last.bytes.isEmpty() && last.offset + last.length == at) {
                last.length += chunkBytes;
            } else {
                pieces.push_back({at, chunkBytes, {}});
            }
        }
        at += chunkBytes;
    }
    // A walk stopped by damage, or by fewer bytes left than a chunk header, hands on what is left
    // (bounded) for the reader to refuse; one stopped by a limit hands on nothing more.
    const bool cutShort = at < end && at + kChunkHeaderBytes > end;
    if (damaged || cutShort) {
        pieces.push_back({at, std::min(end - at, kMaxDamagedTailBytes), {}});
    }
    // The header's size counts what follows its first 8 bytes.
    int64_t kept = 0;
    for (const FilePiece& piece : pieces) {
        kept += piece.length;
    }
    const uint32_t riffSize = uint32_t(kept - 8);
    for (int i = 0; i < 4; ++i) {
        header[4 + i] = char((riffSize >> (8 * i)) & 0xFF);
    }
    pieces.front() = {0, kRiffHeaderBytes, header};
    return pieces;
}

} // namespace morvel
