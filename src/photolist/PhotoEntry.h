#pragma once

#include <string>
#include <string_view>

namespace morvel {

// One photo of the list as one line of text: "<n>" path "</n><w>" width "</w><h>" height "</h>",
// the form photos had before they were records (Photo.h); the list is still sorted by it.
// Paths are the file system's bytes, kept unchanged from intake to file access.
std::string MakePhotoEntry(const std::string& path, int width, int height);

// The text between the first opening tag and the first closing tag, both searched from the start
// of the text; empty when the closing tag is missing or does not stand after the opening tag.
std::string ExtractTagged(std::string_view text, std::string_view openTag,
                          std::string_view closeTag);

std::string EntryPath(std::string_view entry);
std::string EntryWidthText(std::string_view entry);
std::string EntryHeightText(std::string_view entry);

// The stored width and height as numbers. The text converts like the platform's text-to-integer
// conversion: an optional "+" or "-", then decimal digits or "$" and hexadecimal digits, within
// int range, nothing else (no spaces). Any other text throws std::runtime_error
// "'<text>' is not a valid integer value".
int EntryWidth(std::string_view entry);
int EntryHeight(std::string_view entry);

} // namespace morvel
