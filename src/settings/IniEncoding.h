#pragma once

#include <string>
#include <string_view>

namespace morvel {

// Settings files are written as UTF-8; older ones were written in the Central European Windows
// code page. These helpers turn a file's bytes into UTF-8 text and keep written text valid UTF-8.

bool IsValidUtf8(std::string_view bytes);

// Each byte as its Windows-1250 character; bytes the code page leaves undefined become the
// control character of the same number, as Windows does.
std::string Windows1250ToUtf8(std::string_view bytes);

// A file's whole content as UTF-8: without its leading UTF-8 byte-order marks, read as UTF-8 when
// it is valid UTF-8 and as Windows-1250 otherwise.
std::string DecodeIniText(std::string_view bytes);

// Text may hold tabs, line ends, form feeds and an old end-of-file mark; any other control
// character, NUL above all, means binary data.
bool HoldsOnlyText(std::string_view bytes);

// The text with every invalid UTF-8 sequence replaced by U+FFFD.
std::string RepairUtf8(std::string_view bytes);

} // namespace morvel
