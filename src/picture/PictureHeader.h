#pragma once

#include <QSize>
#include <cstdint>
#include <optional>
#include <string>

namespace morvel {

// What a photo file's header says when the photo is taken in.
struct PictureHeader {
    QSize size;            // as shown: the upright size when the options turn photos upright
    int64_t fileBytes = 0; // the file's size when its header was read
    // The size as the file stores it and the EXIF orientation the photo carries (1: upright, also
    // for a format whose reader turns it upright itself), read whatever the options say, so that
    // the size shown can follow the options later.
    QSize storedSize;
    int orientation = 1;
};

// Why a photo file's header was refused.
struct HeaderRefusal {
    // The system's error number when the file could not be opened at all; 0 otherwise.
    int openErrno = 0;
    // Otherwise the reason decoding the photo gives: the reader's message after the file's quoted
    // name ("Not a JPEG file: starts with 0x6e 0x6f."), the whole message when it names no file;
    // empty when the reader gives none.
    std::string reason;
};

// A photo file's header read once: the header, or why it was refused.
struct HeaderRead {
    std::optional<PictureHeader> header;
    HeaderRefusal refusal; // when header is empty
};

} // namespace morvel
