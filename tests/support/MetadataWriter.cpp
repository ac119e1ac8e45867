/*
 * Writes EXIF, IPTC and XMP fields given as text into an existing picture with exiv2. The fields
 * are gathered in three new containers that replace the picture's own, so a kind left empty in the
 * request is cleared. The file changes only at the final write, so a bad key or value leaves it as
 * it was.
 */
#include "support/MetadataWriter.h"

#include <exiv2/exiv2.hpp>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace morvel::test {

namespace {

Exiv2::ExifKey ExifKeyOf(const std::string& name) {
    // "0x9011 Photo" is read as the hexadecimal tag 0x9011, up to the blank, and the group
    // "Photo".
    if (name.rfind("0x", 0) == 0) {
        std::istringstream in(name);
        unsigned tag = 0;
        std::string group;
        in >> std::hex >> tag >> group;
        return Exiv2::ExifKey(static_cast<uint16_t>(tag), group);
    }
    return Exiv2::ExifKey(name);
}

} // namespace

void WriteTestMetadata(const std::string& path, const TestMetadata& metadata) {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    Exiv2::XmpParser::initialize();
    // Releasing into a std::unique_ptr works whichever smart pointer type exiv2 returns.
    const std::unique_ptr<Exiv2::Image> image(Exiv2::ImageFactory::open(path).release());
    if (!image) {
        throw std::runtime_error("exiv2 cannot open " + path);
    }
    image->readMetadata();
    Exiv2::ExifData exif;
    for (const auto& [key, value] : metadata.exif) {
        const Exiv2::ExifKey exifKey = ExifKeyOf(key);
        // The tag's default type decides how the text is parsed, so "1/250" becomes a fraction for
        // a rational tag.
        const std::unique_ptr<Exiv2::Value> typed(
            Exiv2::Value::create(exifKey.defaultTypeId()).release());
        if (typed->read(value) != 0) {
            throw std::runtime_error("exiv2 cannot read " + key + " = " + value);
        }
        // exiv2 clones the value, so typed still frees its own.
        exif.add(exifKey, typed.get());
    }
    Exiv2::IptcData iptc;
    for (const auto& [key, value] : metadata.iptc) {
        iptc[key] = value;
    }
    Exiv2::XmpData xmp;
    for (const auto& [key, value] : metadata.xmp) {
        xmp[key] = value;
    }
    image->setExifData(exif);
    image->setIptcData(iptc);
    image->setXmpData(xmp);
    image->writeMetadata();
}

} // namespace morvel::test
