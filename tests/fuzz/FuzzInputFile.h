// For fuzz targets that read their input from a file, as the program reads photos.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace morvel::fuzz {

// Writes the input to the file; a failure to write it is a fault of the run, not of the input.
inline void WriteInputFile(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
        std::abort();
    }
}

} // namespace morvel::fuzz
