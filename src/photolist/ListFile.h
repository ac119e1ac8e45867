#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvel {

// Splits the text of a list file into lines: CR LF, a lone CR and a lone LF each end a line; a
// last line without an end counts; a NUL byte ends the text. Lines are kept byte for byte.
std::vector<std::string> ParseListText(std::string_view text);

// Reads a list file. Throws std::runtime_error "Cannot open file "<path>". <reason>" when the
// file cannot be opened or read (a folder, for one), with the system's reason.
std::vector<std::string> ReadListFile(const std::string& path);

// Writes one line per path, each followed by CR LF, replacing the file atomically. Throws
// std::runtime_error "Cannot create file "<path>". <reason>"; a previous file is then untouched.
// A name whose bytes are not valid in the system's file name encoding is refused the same way,
// since the window, which names files by QString, could not choose it again.
void WriteListFile(const std::string& path, const std::vector<std::string>& paths);

} // namespace morvel
