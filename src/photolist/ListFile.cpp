#include "photolist/ListFile.h"

#include "picture/AtomicFile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace morvel {

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr std::string_view kWrittenLineEnd = "\r\n";

struct FileDescriptor {
    explicit FileDescriptor(int value) : fd(value) {}
    ~FileDescriptor() {
        if (fd >= 0) {
            close(fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int fd;
};

std::runtime_error CannotOpen(const std::string& path, int errnoValue) {
    return std::runtime_error("Cannot open file \"" + path + "\". " + std::strerror(errnoValue));
}

std::runtime_error CannotCreate(const std::string& path, const std::string& reason) {
    return std::runtime_error("Cannot create file \"" + path + "\". " + reason);
}

std::string ReadWholeFile(const std::string& path) {
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.fd < 0) {
        throw CannotOpen(path, errno);
    }
    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = read(file.fd, buffer, sizeof buffer);
        if (got == 0) {
            return bytes;
        }
        if (got < 0 && errno != EINTR) {
            throw CannotOpen(path, errno);
        }
        if (got > 0) {
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
    }
}

std::string ListText(const std::vector<std::string>& paths) {
    std::size_t size = 0;
    for (const std::string& path : paths) {
        size += path.size() + kWrittenLineEnd.size();
    }
    std::string text;
    text.reserve(size);
    for (const std::string& path : paths) {
        text.append(path).append(kWrittenLineEnd);
    }
    return text;
}

// The window names files by QString: a name whose bytes do not survive the trip through the
// system's file name encoding could not be chosen in it again, so it is refused.
void RefuseNameQtCannotCarry(const std::string& path) {
    const QByteArray bytes = QByteArray::fromStdString(path);
    if (QFile::encodeName(QFile::decodeName(bytes)) != bytes) {
        throw CannotCreate(path, "The file name is not valid in the system's encoding");
    }
}

} // namespace

std::vector<std::string> ParseListText(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    std::vector<std::string> lines;
    std::size_t lineStart = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != kCarriageReturn && c != kLineFeed) {
            ++i;
            continue;
        }
        lines.emplace_back(text.substr(lineStart, i - lineStart));
        const bool crLf = c == kCarriageReturn && i + 1 < text.size() && text[i + 1] == kLineFeed;
        i += crLf ? 2 : 1;
        lineStart = i;
    }
    if (lineStart < text.size()) {
        lines.emplace_back(text.substr(lineStart));
    }
    return lines;
}

std::vector<std::string> ReadListFile(const std::string& path) {
    return ParseListText(ReadWholeFile(path));
}

void WriteListFile(const std::string& path, const std::vector<std::string>& paths) {
    RefuseNameQtCannotCarry(path);
    WriteFileAtomically(path, ListText(paths));
}

} // namespace morvel
