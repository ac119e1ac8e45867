#include "files/PictureError.h"

#include <system_error>

namespace morvel {

PictureError CannotOpenFile(const std::string& path, int errnoValue) {
    // std::generic_category gives strerror's text without strerror's shared buffer.
    const std::string reason = std::error_code(errnoValue, std::generic_category()).message();
    return PictureError("Cannot open file \"" + path + "\". " + reason);
}

} // namespace morvel
