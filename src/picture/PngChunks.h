#pragma once

#include "picture/SplicedFile.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

namespace morvel {

// Text chunks (tEXt, zTXt, iTXt) are never drawn, yet libpng inflates every one of them and Qt
// keeps their text: a few hundred kilobytes of them can take gigabytes and minutes. Walks the
// chunks of a PNG file (their headers only) and gives the pieces of the file without its text
// chunks and without anything after IEND. A chunk list that cannot be walked (a length over
// 2^31 - 1, a file cut short) is given whole from that chunk on, for the reader to refuse as it
// would the file. nullopt when the text chunks cut the file into more than kMaxPngPieces pieces,
// far more than any photo has.
inline constexpr size_t kMaxPngPieces = 4096;
std::optional<std::vector<FilePiece>> PngWithoutTextChunks(std::FILE* file, int64_t fileBytes);

} // namespace morvel
