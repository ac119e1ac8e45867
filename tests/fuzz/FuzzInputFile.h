// For fuzz targets that read their input from a file, as the program reads photos.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace morvel::fuzz {

// Writes the input to the file; a failure to write it is a fault of the run, not of the input.
inline void WriteInputFile(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
        std::abort();
    }
}

// A folder of the run's own in /tmp, made on first use and named from the first call's prefix
// (a fuzz target is a program of its own).
inline const std::string& RunFolder(const char* prefix) {
    static const std::string folder = [prefix] {
        std::string name = std::string("/tmp/") + prefix + "-XXXXXX";
        if (mkdtemp(name.data()) == nullptr) {
            std::abort();
        }
        return name;
    }();
    return folder;
}

} // namespace morvel::fuzz
