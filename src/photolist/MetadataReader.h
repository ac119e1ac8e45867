#pragma once

#include "photolist/Photo.h"
#include "photolist/PhotoMetadata.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace morvel {

// The most bytes of a file the metadata reader looks at: a JPEG's segments before its picture
// data, or the head of any other file.
inline constexpr std::size_t kMetadataByteLimit = 4 * 1024 * 1024;

// The bytes the metadata reader hands to exiv2: for a JPEG its segments up to the picture data
// (closed with an end marker), for any other file its head; never more than kMetadataByteLimit.
// Empty when the file cannot be read or is not a regular file.
std::vector<std::uint8_t> ReadMetadataBytes(const std::string& path);

// The metadata in those bytes, read with exiv2 under the decode memory limit. Anything exiv2 cannot
// read (or throws on) gives a record that says nothing; the capture time is then not filled in.
PhotoMetadata ParseMetadata(const std::uint8_t* data, std::size_t size);

// A photo's metadata; the capture time falls back on the file's modification time, marked so.
PhotoMetadata ReadPhotoMetadata(const std::string& path);

// Make and Model, the maker said once ("Canon" and "Canon EOS R6" make "Canon EOS R6").
std::string CameraName(const std::string& make, const std::string& model);

// Reads the metadata of every photo whose record has none yet.
void ReadMissingMetadata(std::vector<Photo>& photos);

} // namespace morvel
