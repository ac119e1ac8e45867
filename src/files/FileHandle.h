#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace morvel {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// A stdio file closed when the handle goes.
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Opens the file at the path (file-system bytes) for binary reading. Throws FileOpenError when
// the system does not open it, PictureError "Cannot open file ..." with the system's reason for a
// folder, or "... Not a regular file" for a FIFO, a device or a socket, which is opened without
// blocking and never read.
FileHandle OpenForReading(const std::string& path);

// The size in bytes of an open file; 0 when the system cannot say.
int64_t FileBytes(std::FILE* file);

// How many times a picture file has been opened for reading (OpenForReading, OpenRegularFile)
// since the program started, counted across threads; tests count the reads of an operation.
uint64_t PictureFileOpens();
// Counts one opening; called by the functions that open picture files.
void CountPictureFileOpen();

} // namespace morvel
