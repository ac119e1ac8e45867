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

void ForEachListLine(std::string_view text, const std::function<void(std::string_view)>& visit) {
    text = text.substr(0, text.find('\0'));
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        if (end == std::string_view::npos) {
            visit(text);
            return;
        }
        visit(text.substr(0, end));
        const bool crLf =
            text[end] == kCarriageReturn && end + 1 < text.size() && text[end + 1] == kLineFeed;
        text.remove_prefix(end + (crLf ? 2 : 1));
    }
}

std::vector<std::string> ParseListText(std::string_view text) {
    std::vector<std::string> lines;
    ForEachListLine(text, [&lines](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

std::string ReadListFileText(const std::string& path) {
    try {
        return ReadRegularFile(path, kListFileByteLimit);
    } catch (const FileReadRefusal& refusal) {
        throw CannotOpen(path, refusal.what());
    }
}

std::vector<std::string> ReadListFile(const std::string& path) {
    return ParseListText(ReadListFileText(path));
}

void WriteListFile(const std::string& path, const std::vector<Photo>& photos) {
    RefuseNameQtCannotCarry(path);
    RefusePathsThatSplitLines(path, photos);
    WriteFileAtomically(path, ListText(photos));
}

} // namespace morvel
