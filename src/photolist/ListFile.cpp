#include "photolist/ListFile.h"

#include "files/AtomicFile.h"
#include "files/RegularFile.h"

#include <QFile>
#include <cstdint>
#include <stdexcept>

namespace morvel {

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr std::string_view kWrittenLineEnd = "\r\n";

constexpr std::uint64_t kListFileByteLimit = 64 * 1024 * 1024;

std::runtime_error CannotOpen(const std::string& path, const std::string& reason) {
    return std::runtime_error("Cannot open file \"" + path + "\". " + reason);
}

std::runtime_error CannotCreate(const std::string& path, const std::string& reason) {
    return std::runtime_error("Cannot create file \"" + path + "\". " + reason);
}

bool HoldsLineEnd(const std::string& path) {
    return path.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
}

// The path as one line of text: its line ends and NUL bytes written as escapes.
std::string VisibleLineEnds(const std::string& path) {
    std::string visible;
    for (const char c : path) {
        if (c == kCarriageReturn) {
            visible += "\\r";
        } else if (c == kLineFeed) {
            visible += "\\n";
        } else if (c == '\0') {
            visible += "\\0";
        } else {
            visible += c;
        }
    }
    return visible;
}

// A line end inside a path would read back as two paths, and a NUL byte would end the list.
void RefusePathsThatSplitLines(const std::string& listPath, const std::vector<Photo>& photos) {
    for (const Photo& photo : photos) {
        if (HoldsLineEnd(photo.path)) {
            throw CannotCreate(listPath, "The photo path \"" + VisibleLineEnds(photo.path) +
                                             "\" holds a line break");
        }
    }
}

std::string ListText(const std::vector<Photo>& photos) {
    std::size_t size = 0;
    for (const Photo& photo : photos) {
        size += photo.path.size() + kWrittenLineEnd.size();
    }
    std::string text;
    text.reserve(size);
    for (const Photo& photo : photos) {
        text.append(photo.path).append(kWrittenLineEnd);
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
    try {
        return ParseListText(ReadRegularFile(path, kListFileByteLimit));
    } catch (const FileReadRefusal& refusal) {
        throw CannotOpen(path, refusal.what());
    }
}

void WriteListFile(const std::string& path, const std::vector<Photo>& photos) {
    RefuseNameQtCannotCarry(path);
    RefusePathsThatSplitLines(path, photos);
    WriteFileAtomically(path, ListText(photos));
}

} // namespace morvel
