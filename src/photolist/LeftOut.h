#pragma once

#include "picture/PictureFile.h"

#include <string>

namespace morvel {

// Why intake did not take a path in.
enum class LeftOutReason {
    // Its extension names no picture type the photo options take in; the file was not opened.
    NotAPhotoType,
    // The system did not open the file (a missing file, a name through a missing folder, no
    // permission to read): errnoValue says why.
    CannotOpen,
    // The file was opened, but its header is no picture of its type, it is no regular file, or
    // the decoder refuses what the header claims: detail says why, as decoding says it.
    Unreadable,
};

// A path intake left out, with the reason it found.
struct LeftOut {
    std::string path;
    LeftOutReason reason = LeftOutReason::NotAPhotoType;
    PictureType type = PictureType::None; // the type its extension names
    int errnoValue = 0;                   // for CannotOpen
    // For Unreadable: the reader's reason as its message gives it after the file's name ("Not a
    // JPEG file: starts with 0x6e 0x6f", "Not a regular file", "Is a directory"), full stop
    // included; empty when the reader gave none.
    std::string detail;

    bool operator==(const LeftOut&) const = default;
};

} // namespace morvel
