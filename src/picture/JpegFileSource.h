#pragma once

#include "files/FileDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <jpeglib.h>
#include <string>
#include <vector>

namespace morvel {

// An open regular file and its size from the one fstat that checked it.
struct RegularFileDescriptor {
    FileDescriptor file;
    int64_t bytes = 0;
};

// Opens the picture file at the path (file-system bytes) for reading: open and one fstat. Throws
// FileOpenError when the system does not open it, PictureError "Cannot open file ..." with the
// system's reason for a folder, or "... Not a regular file" for a FIFO, a device or a socket,
// which is opened without blocking and never read.
RegularFileDescriptor OpenRegularFile(const std::string& path);

// libjpeg's data source reading a file descriptor straight into a buffer of its own. The first
// read takes kJpegFirstReadBytes, enough for the header of almost every photo (one with an EXIF
// thumbnail has its frame header some 10 KB in), so that taking a photo in costs an open, an
// fstat, a read and a close. Like libjpeg's stdio source, a file that ends early gets an end
// marker and a warning, so that what was read still decodes.
class JpegFileSource {
public:
    static constexpr size_t kJpegFirstReadBytes = 16 * 1024;
    // Later reads, for a decode, take larger blocks.
    static constexpr size_t kJpegReadBytes = 64 * 1024;

    explicit JpegFileSource(int fd);
    JpegFileSource(const JpegFileSource&) = delete;
    JpegFileSource& operator=(const JpegFileSource&) = delete;

    // Makes this the source of cinfo; it must live as long as cinfo reads.
    void attach(j_decompress_ptr cinfo);

private:
    struct Manager {
        jpeg_source_mgr base{}; // first, so that a jpeg_source_mgr* is a Manager*
        JpegFileSource* owner = nullptr;
    };

    static void initSource(j_decompress_ptr cinfo);
    static boolean fillInputBuffer(j_decompress_ptr cinfo);
    static void skipInputData(j_decompress_ptr cinfo, long count);
    static void termSource(j_decompress_ptr cinfo);
    static JpegFileSource& of(j_decompress_ptr cinfo);
    // Reads what the buffer holds; 0 at the end of the file.
    size_t readSome();

    int m_fd;
    bool m_atStart = true;
    Manager m_manager;
    std::vector<JOCTET> m_buffer;
};

} // namespace morvel
