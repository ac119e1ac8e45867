#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace morvel {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// A stdio file closed when the handle goes.
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Opens the file at the path (file-system bytes) for binary reading. Throws PictureError
// "Cannot open file ..." with the system's reason, or "... Not a regular file" for a FIFO, a
// device or a socket, which is opened without blocking and never read.
FileHandle OpenForReading(const std::string& path);

} // namespace morvel
