#include "picture/FileHandle.h"

#include "picture/PictureError.h"

#include <cerrno>
#include <sys/stat.h>

namespace morvel {

FileHandle OpenForReading(const std::string& path) {
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        throw CannotOpenFile(path, errno);
    }
    // fopen opens a folder too; its first read would fail with a less helpful reason.
    struct stat status {};
    if (fstat(fileno(file.get()), &status) == 0 && S_ISDIR(status.st_mode)) {
        throw CannotOpenFile(path, EISDIR);
    }
    return file;
}

} // namespace morvel
