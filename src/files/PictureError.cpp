/*
 * Builds one message text for both FileOpenError and the plain PictureError from CannotOpenFile,
 * so they differ only in type and in the error number kept.
 */
#include "files/PictureError.h"

#include <system_error>

namespace morvel {

namespace {

std::string CannotOpenText(const std::string& path, int errnoValue) {
    // std::generic_category gives strerror's text without strerror's shared buffer.
    const std::string reason = std::error_code(errnoValue, std::generic_category()).message();
    // For "a.jpg" and ENOENT: Cannot open file "a.jpg". No such file or directory.
    return "Cannot open file \"" + path + "\". " + reason;
}

} // namespace

FileOpenError::FileOpenError(const std::string& path, int errnoValue)
    : PictureError(CannotOpenText(path, errnoValue)), m_errno(errnoValue) {}

PictureError CannotOpenFile(const std::string& path, int errnoValue) {
    return PictureError(CannotOpenText(path, errnoValue));
}

} // namespace morvel
