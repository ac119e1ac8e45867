#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace morvel {

// Why a file could not be read: the system's reason ("No such file or directory", "Is a
// directory"), "Not a regular file" or "Larger than N MB". The text holds the reason only; the
// caller names the file.
class FileReadRefusal : public std::runtime_error {
public:
    FileReadRefusal(std::string reason, int errnoValue)
        : std::runtime_error(std::move(reason)), m_errno(errnoValue) {}
    // The system's error number, or 0 when the file was refused for its kind or size.
    int errnoValue() const { return m_errno; }

private:
    int m_errno;
};

// Reads a regular file of at most byteLimit bytes whole. Throws FileReadRefusal when the file
// cannot be opened or read, is not a regular file (a FIFO, a device, a socket, a folder) or is
// larger than the limit; never more than byteLimit + 1 bytes are read, whatever the file claims.
std::string ReadRegularFile(const std::string& path, std::uint64_t byteLimit);

} // namespace morvel
