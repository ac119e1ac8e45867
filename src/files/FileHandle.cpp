#include "files/FileHandle.h"

#include "files/FileDescriptor.h"
#include "files/PictureError.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace morvel {

namespace {

std::atomic<uint64_t> pictureFileOpenCount{0};

// Only a regular file is a picture file: a FIFO, a device or a socket named like a photo would
// block the reader or never end. A folder gets the system's own reason.
void RefuseAllButRegularFiles(const std::string& path, int fd) {
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        throw CannotOpenFile(path, errno);
    }
    if (S_ISDIR(status.st_mode)) {
        throw CannotOpenFile(path, EISDIR);
    }
    if (!S_ISREG(status.st_mode)) {
        throw PictureError("Cannot open file \"" + path + "\". Not a regular file");
    }
}

} // namespace

FileHandle OpenForReading(const std::string& path) {
    CountPictureFileOpen();
    // O_NONBLOCK: opening a FIFO without a writer returns at once instead of waiting for one.
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        throw FileOpenError(path, errno);
    }
    RefuseAllButRegularFiles(path, file.get());
    const int flags = fcntl(file.get(), F_GETFL);
    if (flags < 0 || fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        throw CannotOpenFile(path, errno);
    }
    FileHandle handle(fdopen(file.get(), "rb"));
    if (!handle) {
        throw CannotOpenFile(path, errno);
    }
    file.release();
    return handle;
}

int64_t FileBytes(std::FILE* file) {
    struct stat status {};
    return fstat(fileno(file), &status) == 0 ? int64_t(status.st_size) : 0;
}

uint64_t PictureFileOpens() {
    return pictureFileOpenCount.load(std::memory_order_relaxed);
}

void CountPictureFileOpen() {
    pictureFileOpenCount.fetch_add(1, std::memory_order_relaxed);
}

} // namespace morvel
