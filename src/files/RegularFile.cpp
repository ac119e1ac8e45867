/*
 * Reads a file whole into memory under a size limit. ReadRegularFile opens without blocking,
 * checks kind and size on the open descriptor, then reads in chunks until end of file. Each
 * failure leaves as a FileReadRefusal, and the descriptor closes itself on every way out.
 */
#include "files/RegularFile.h"

#include "files/FileDescriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morvel {

namespace {

constexpr std::uint64_t kMegabyte = 1024 * 1024;

FileReadRefusal SystemRefusal(int errnoValue) {
    return FileReadRefusal(std::strerror(errnoValue), errnoValue);
}

std::string TooLargeReason(std::uint64_t byteLimit) {
    // A limit of 2097152 reads "2 MB"; 1500000 is no whole multiple and is given in bytes.
    if (byteLimit % kMegabyte == 0) {
        return "Larger than " + std::to_string(byteLimit / kMegabyte) + " MB";
    }
    return "Larger than " + std::to_string(byteLimit) + " bytes";
}

// O_NONBLOCK: opening a FIFO without a writer, or a terminal, returns at once instead of waiting.
FileDescriptor OpenWithoutBlocking(const std::string& path) {
    return FileDescriptor(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
}

// Throws unless the open file is a regular file; returns its size.
std::uint64_t RegularFileSize(const FileDescriptor& file) {
    struct stat info {};
    // Asking the descriptor, not the path, describes the very file that will be read, even if the
    // name is replaced meanwhile.
    if (fstat(file.get(), &info) != 0) {
        throw SystemRefusal(errno);
    }
    if (S_ISDIR(info.st_mode)) {
        throw SystemRefusal(EISDIR);
    }
    if (!S_ISREG(info.st_mode)) {
        throw FileReadRefusal("Not a regular file", 0);
    }
    return static_cast<std::uint64_t>(info.st_size);
}

} // namespace

std::string ReadRegularFile(const std::string& path, std::uint64_t byteLimit) {
    const FileDescriptor file = OpenWithoutBlocking(path);
    if (file.get() < 0) {
        throw SystemRefusal(errno);
    }
    const std::uint64_t claimedSize = RegularFileSize(file);
    // Checked before reserve(), so an oversized file costs no allocation.
    if (claimedSize > byteLimit) {
        throw FileReadRefusal(TooLargeReason(byteLimit), 0);
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(claimedSize));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = read(file.get(), buffer, sizeof buffer);
        if (got == 0) {
            return bytes;
        }
        // An interrupted read (EINTR) appends nothing and goes round the loop again.
        if (got < 0 && errno != EINTR) {
            throw SystemRefusal(errno);
        }
        if (got > 0) {
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
        if (bytes.size() > byteLimit) { // the file grew while it was read
            throw FileReadRefusal(TooLargeReason(byteLimit), 0);
        }
    }
}

} // namespace morvel
