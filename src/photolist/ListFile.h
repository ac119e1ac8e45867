#pragma once

#include "photolist/Photo.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace morvel {

// Splits the text of a list file into lines: CR LF, a lone CR and a lone LF each end a line; a
// last line without an end counts; a NUL byte ends the text. Lines are kept byte for byte.
std::vector<std::string> ParseListText(std::string_view text);

// Calls visit with each line of the text, split as ParseListText splits it, without holding the
// lines: a list of millions of names costs no more than its text.
void ForEachListLine(std::string_view text, const std::function<void(std::string_view)>& visit);

// Reads a list file. Throws std::runtime_error "Cannot open file "<path>". <reason>" when the
// file cannot be opened or read (a folder, for one), with the system's reason, and when it is
// not a regular file ("Not a regular file": a FIFO or a device would block or never end) or is
// larger than 64 MB ("Larger than 64 MB"), far beyond any real list.
std::vector<std::string> ReadListFile(const std::string& path);

// The text of a list file, read and refused as ReadListFile reads and refuses it, for
// ForEachListLine.
std::string ReadListFileText(const std::string& path);

// Writes one line per photo, its path followed by CR LF, replacing the file atomically. Throws
// std::runtime_error "Cannot create file "<path>". <reason>"; a previous file is then untouched.
// A name whose bytes are not valid in the system's file name encoding is refused the same way,
// since the window, which names files by QString, could not choose it again. A photo path
// holding a line end (CR or LF) or a NUL byte would not read back as one path: the list is then
// refused with "... The photo path "<path, line ends as \r \n>" holds a line break" and no
// file is written.
void WriteListFile(const std::string& path, const std::vector<Photo>& photos);

} // namespace morvel
