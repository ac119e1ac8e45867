// Photos with metadata for the tests, written into existing picture files with exiv2's writer.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace morvel::test {

// Keys in exiv2's names ("Exif.Photo.DateTimeOriginal", "Iptc.Application2.Caption",
// "Xmp.dc.title"), values in exiv2's text form ("1/250", "lang=x-default Tytuł"). An EXIF key
// may also be given by its tag number in its group ("0x9011 Photo") for tags exiv2 names
// differently from version to version.
struct TestMetadata {
    std::vector<std::pair<std::string, std::string>> exif;
    std::vector<std::pair<std::string, std::string>> iptc;
    std::vector<std::pair<std::string, std::string>> xmp;
};

// Replaces the file's metadata with these fields; throws on failure.
void WriteTestMetadata(const std::string& path, const TestMetadata& metadata);

} // namespace morvel::test
