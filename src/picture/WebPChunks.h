#pragma once

#include "picture/SplicedFile.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace morvel {

// The most bytes of ICC profile a WebP file may hand to the reader; real profiles are a few
// kilobytes to a megabyte.
inline constexpr int64_t kMaxWebPProfileBytes = 16LL * 1024 * 1024;

// Qt's WebP reader reads its whole device before it looks at it. Walks the RIFF chunks of a WebP
// file (their headers only), as far as the RIFF size reaches, and gives the pieces of the file
// that hold the picture: its header (with the RIFF size of what is kept), VP8X, VP8, VP8L, ALPH,
// ANIM, ANMF and an ICCP profile of at most kMaxWebPProfileBytes. Metadata, unknown chunks and
// anything past the RIFF size are left out. A chunk list that cannot be walked is kept as far as
// the RIFF size reaches, for the reader to refuse.
std::vector<FilePiece> WebPPictureChunks(std::FILE* file, int64_t fileBytes);

} // namespace morvel
