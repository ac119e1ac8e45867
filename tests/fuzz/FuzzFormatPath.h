// For fuzz targets that follow one format from its structure walk to drawing: each input is
// written to a file named for the format, the program's own walk over its structure runs first
// (chunks, boxes, directories, screen), then its size is read as intake reads it with every
// format taken in and, when it has one, it is decoded sampled as a cell draws it. Every input must
// end in a size or none, and in a picture of the asked size or a PictureError: no crash, no hang,
// no unbounded allocation. A low decode memory limit keeps every run small.
#pragma once

#include "FuzzInputFile.h"
#include "files/PictureError.h"
#include "picture/DecodeMemory.h"
#include "picture/PictureFile.h"

#include <QSize>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace morvel::fuzz {

inline constexpr int64_t kFormatDecodeMemoryBytes = 32LL * 1024 * 1024;

// The input's file, named fileName in a folder of the run.
inline std::string FormatInputPath(const uint8_t* data, size_t size, const char* fileName) {
    static const QTemporaryDir folder;
    const std::string path = folder.filePath(fileName).toStdString();
    WriteInputFile(path, data, size);
    return path;
}

// Reads the file's size as intake does and, when it has one, draws it into a cell whose size
// and options the input's length chooses.
inline void ReadAndDraw(const std::string& path, size_t size) {
    PhotoOptions options;
    options.allFormats = true;
    options.autoOrient = (size & 1) != 0;
    options.smoothShrink = (size & 2) != 0;
    options.convertToSrgb = (size & 4) != 0;
    if (!ReadPictureSize(path, options)) {
        return;
    }
    const int width = 1 + int(size % 53);
    const int height = 1 + int((size / 53) % 41);
    try {
        if (LoadPictureSampled(path, width, height, options).size() != QSize(width, height)) {
            std::fprintf(stderr, "the picture drawn is not %d x %d\n", width, height);
            std::abort();
        }
    } catch (const PictureError&) {
    }
}

} // namespace morvel::fuzz
