// libFuzzer target for the PNG path: the chunk walk that leaves text chunks out, then the libpng
// reader on what is left (see FuzzFormatPath.h). The pieces must lie within the file.
#include "FuzzFormatPath.h"
#include "files/FileHandle.h"
#include "picture/PngChunks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    morvel::SetDecodeMemoryLimit(morvel::fuzz::kFormatDecodeMemoryBytes);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = morvel::fuzz::FormatInputPath(data, size, "photo.png");
    {
        const morvel::FileHandle file = morvel::OpenForReading(path);
        const morvel::PngChunkWalk walk = morvel::WalkPngChunks(file.get(), int64_t(size));
        for (const morvel::FilePiece& piece : walk.pieces) {
            if (piece.offset < 0 || piece.length < 0 ||
                piece.offset + piece.length > int64_t(size)) {
                std::fprintf(stderr, "a piece lies outside the file\n");
                std::abort();
            }
        }
    }
    morvel::fuzz::ReadAndDraw(path, size);
    return 0;
}
