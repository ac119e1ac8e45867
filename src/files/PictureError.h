#pragma once

#include <stdexcept>
#include <string>

namespace morvel {

// A picture file that cannot be opened, read or written. The text names the file and the reason.
class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "Cannot open file "<path>". <reason>" with the system's reason for errno.
PictureError CannotOpenFile(const std::string& path, int errnoValue);

} // namespace morvel
