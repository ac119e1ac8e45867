#pragma once

#include "picture/SplicedFile.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace morvel {

// Text chunks (tEXt, zTXt, iTXt) are never drawn, yet libpng inflates and keeps every one of
// them: a few hundred kilobytes of them can take gigabytes and minutes. A walk over the chunks of
// a PNG file gives the pieces of the file without its text chunks and without anything after
// IEND, and finds the damage libpng would stop at before any pixel is read: a file cut short, a
// critical chunk whose CRC does not match.
struct PngChunkWalk {
    std::vector<FilePiece> pieces;
    // Why the file cannot be read, empty when it can be handed to the reader.
    std::string refusal;
};

// Text chunks scattered between other chunks make a piece each: far more than any photo has are
// refused.
inline constexpr size_t kMaxPngPieces = 4096;

PngChunkWalk WalkPngChunks(std::FILE* file, int64_t fileBytes);

} // namespace morvel
