#pragma once

#include <stdexcept>
#include <string>

namespace morvel {

// A picture file that cannot be opened, read or written. The text names the file and the reason.
class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A picture file the system would not open: "Cannot open file "<path>". <reason>" with the
// system's reason for errnoValue(). Only the opening itself fails with it; what is found once
// the file is open (a folder, a FIFO) fails with a plain PictureError.
class FileOpenError : public PictureError {
public:
    FileOpenError(const std::string& path, int errnoValue);
    int errnoValue() const { return m_errno; }

private:
    int m_errno;
};

// "Cannot open file "<path>". <reason>" with the system's reason for errno.
PictureError CannotOpenFile(const std::string& path, int errnoValue);

} // namespace morvel
