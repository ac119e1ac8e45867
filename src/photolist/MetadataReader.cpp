/*
 * Reads a photo's capture time, camera, lens, exposure values, title and rating through exiv2. A
 * bounded part of the file is read into memory first, for a JPEG just the segments before its
 * picture data, and exiv2 parses that buffer under a memory reservation. Bytes that cannot be read
 * or parsed give empty metadata instead of an error, and the file's modification time then stands
 * in for a missing capture time. ReadMissingMetadata runs this for the photos that have no
 * metadata yet.
 */
#include "photolist/MetadataReader.h"

#include "files/FileDescriptor.h"
#include "picture/DecodeMemory.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QUtf8StringView>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exiv2/exiv2.hpp>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace morvel {

namespace {

// What exiv2 may hold while it reads: copies of the bytes and the records it builds from them.
constexpr int64_t kExivMemoryPerByte = 8;
constexpr int64_t kExivMemoryBase = 1024 * 1024;
// A JPEG whose segments all end within this first read needs no further one.
constexpr std::size_t kFirstRead = 64 * 1024;

// exiv2 writes its warnings to standard error unless told otherwise; its XMP parser must be set
// up once before threads use it.
void PrepareExiv2() {
    // Threads that arrive during the first call wait in call_once until the set-up is done, so
    // none parses with it half finished.
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::LogMsg::setHandler([](int, const char*) {});
        Exiv2::XmpParser::initialize();
    });
}

// Reads into buffer until it holds size bytes or the file ends; false on a read error.
bool ReadUpTo(int descriptor, std::vector<std::uint8_t>& buffer, std::size_t size) {
    // The buffer grows to the full size before each read and is cut back to what arrived, so its
    // size is the number of bytes read. The end of the file also returns true with a shorter
    // buffer, so callers that need all the bytes must check the size. A buffer that is already
    // long enough causes no read.
    while (buffer.size() < size) {
        const std::size_t have = buffer.size();
        buffer.resize(size);
        const ssize_t got = ::read(descriptor, buffer.data() + have, size - have);
        if (got < 0 && errno == EINTR) {
            buffer.resize(have);
            continue;
        }
        if (got <= 0) {
            buffer.resize(have);
            return got == 0;
        }
        buffer.resize(have + std::size_t(got));
    }
    return true;
}

// The caller makes sure that at + 1 is inside the buffer. The bytes 0x01 0x2C give 300.
int BigEndian16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return (bytes[at] << 8) | bytes[at + 1];
}

// The JPEG's markers and segments up to the start of its picture data, read as far as needed.
std::vector<std::uint8_t> JpegSegments(int descriptor, std::vector<std::uint8_t> bytes) {
    // Starts behind the two-byte start marker, which ReadMetadataBytes has checked. From here on,
    // at is the end of the part worth keeping: it moves on only past what was read whole.
    std::size_t at = 2;
    for (;;) {
        if (!ReadUpTo(descriptor, bytes, std::min(at + 4, kMetadataByteLimit)) ||
            bytes.size() < at + 4 || bytes[at] != 0xFF) {
            break;
        }
        const int marker = bytes[at + 1];
        // These markers have no length field, so the two bytes after them must not be read as one.
        const bool standalone = marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
        if (marker == 0xFF) {
            ++at; // a fill byte
            continue;
        }
        if (standalone) {
            at += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) {
            break;
        }
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16
        // ends at 2 + 2 + 16 = 20. Even a length of 0 moves on by two bytes, so the loop cannot
        // stand still.
        const std::size_t end = at + 2 + std::size_t(BigEndian16(bytes, at + 2));
        // The two spare bytes leave room for the end marker added below, so that the result stays
        // within the limit ParseMetadata accepts.
        if (end + 2 > kMetadataByteLimit || !ReadUpTo(descriptor, bytes, end) ||
            bytes.size() < end) {
            break;
        }
        at = end;
    }
    // Drops the picture data and any segment cut short, then closes the stream with an end marker
    // so that it still reads as a complete JPEG.
    bytes.resize(std::min(at, bytes.size()));
    bytes.push_back(0xFF);
    bytes.push_back(0xD9);
    return bytes;
}

// Strips NUL bytes as well as blanks from both ends, since fixed-length text fields are often
// padded with them.
std::string Trimmed(std::string text) {
    const auto keep = [](unsigned char c) { return c != 0 && c != ' ' && c != '\t'; };
    while (!text.empty() && !keep(static_cast<unsigned char>(text.back()))) {
        text.pop_back();
    }
    const auto first = std::find_if(text.begin(), text.end(),
                                    [&](char c) { return keep(static_cast<unsigned char>(c)); });
    text.erase(text.begin(), first);
    return text;
}

// EXIF and IPTC texts are meant to be ASCII; older cameras and tools wrote Latin-1.
std::string AsUtf8(const std::string& text) {
    // Plain ASCII passes here unchanged. A lone 0xE9 is not valid UTF-8 and is converted from
    // Latin-1 to the two bytes 0xC3 0xA9.
    if (QUtf8StringView(text).isValidUtf8()) {
        return text;
    }
    return QString::fromLatin1(text.data(), qsizetype(text.size())).toStdString();
}

// Null when the key is absent. The pointer leads into data, so it must not be used after data is
// changed or destroyed.
template <typename Data, typename Key> const auto* Find(const Data& data, const Key& key) {
    const auto found = data.findKey(key);
    return found == data.end() ? nullptr : &*found;
}

std::string ExifText(const Exiv2::ExifData& exif, const Exiv2::ExifKey& key) {
    const Exiv2::Exifdatum* datum = Find(exif, key);
    return datum ? AsUtf8(Trimmed(datum->toString())) : std::string();
}

// A missing, zero or negative value gives an empty Ratio, so a filled one never has a zero
// denominator.
Ratio ExifRatio(const Exiv2::ExifData& exif, const Exiv2::ExifKey& key) {
    const Exiv2::Exifdatum* datum = Find(exif, key);
    if (!datum || datum->count() < 1) {
        return {};
    }
    const Exiv2::Rational value = datum->toRational(0);
    if (value.first <= 0 || value.second <= 0) {
        return {};
    }
    return {value.first, value.second};
}

// All six numbers must be there; a date without a time is refused.
bool ReadNumbers(const std::string& text, const char* format, int* a, int* b, int* c, int* d,
                 int* e, int* f) {
    return std::sscanf(text.c_str(), format, a, b, c, d, e, f) == 6;
}

std::optional<CaptureTime> ParseExifDate(const std::string& text) {
    CaptureTime time;
    if (!ReadNumbers(text, "%4d:%2d:%2d %2d:%2d:%2d", &time.year, &time.month, &time.day,
                     &time.hour, &time.minute, &time.second)) {
        return std::nullopt;
    }
    // Cameras without a set clock may write all zeros, which the year check refuses. Second 60
    // allows for a leap second.
    const bool valid = time.year >= 1 && time.month >= 1 && time.month <= 12 && time.day >= 1 &&
                       time.day <= 31 && time.hour >= 0 && time.hour <= 23 && time.minute >= 0 &&
                       time.minute <= 59 && time.second >= 0 && time.second <= 60;
    if (!valid) {
        return std::nullopt;
    }
    return time;
}

// "+02:00" or "-05:30".
std::optional<int> ParseOffset(const std::string& text) {
    int hours = 0;
    int minutes = 0;
    char sign = 0;
    // The sign is read as a character and applied to the sum, so "-05:30" gives -(5 * 60 + 30) =
    // -330. The check for negative hours catches a second sign, as in "+-5:30", which %2d would
    // accept.
    if (std::sscanf(text.c_str(), "%c%2d:%2d", &sign, &hours, &minutes) != 3 ||
        (sign != '+' && sign != '-') || hours > 14 || minutes < 0 || minutes > 59 || hours < 0) {
        return std::nullopt;
    }
    const int total = hours * 60 + minutes;
    return sign == '-' ? -total : total;
}

// The first three digits of the sub-second field, as milliseconds.
int ParseSubSecond(const std::string& text) {
    int milliseconds = 0;
    int digits = 0;
    for (const char c : text) {
        if (c < '0' || c > '9' || digits == 3) {
            break;
        }
        milliseconds = milliseconds * 10 + (c - '0');
        ++digits;
    }
    if (digits == 0) {
        return 0;
    }
    // The digits are a decimal fraction, so missing places count as zeros on the right: "5" is 500
    // ms, "07" is 70 ms, and "1234" stops at 123.
    for (; digits < 3; ++digits) {
        milliseconds *= 10;
    }
    return milliseconds;
}

bool StartsWithCaseless(const std::string& text, const std::string& start) {
    return QString::fromStdString(text).startsWith(QString::fromStdString(start),
                                                   Qt::CaseInsensitive);
}

} // namespace

// Make and Model, the maker said once: "Canon" + "Canon EOS R6" is "Canon EOS R6", and
// "NIKON CORPORATION" + "NIKON D850" is "NIKON D850".
std::string CameraName(const std::string& make, const std::string& model) {
    if (model.empty()) {
        return make;
    }
    // A make without a space is its own first word. The word is empty when the make starts with a
    // space, and must then be skipped, because every model starts with an empty text.
    const std::string makerWord = make.substr(0, make.find(' '));
    if (make.empty() || StartsWithCaseless(model, make) ||
        (!makerWord.empty() && StartsWithCaseless(model, makerWord))) {
        return model;
    }
    return make + " " + model;
}

namespace {

std::optional<CaptureTime> ReadCaptureTime(const Exiv2::ExifData& exif) {
    std::optional<CaptureTime> time =
        ParseExifDate(ExifText(exif, Exiv2::ExifKey(0x9003, "Photo")));
    // Offset and sub-second mean nothing without a date, so they are read only after it parsed.
    if (!time) {
        return std::nullopt;
    }
    time->utcOffsetMinutes = ParseOffset(ExifText(exif, Exiv2::ExifKey(0x9011, "Photo")));
    time->millisecond = ParseSubSecond(ExifText(exif, Exiv2::ExifKey(0x9291, "Photo")));
    return time;
}

std::string XmpText(const Exiv2::XmpData& xmp, const char* key) {
    const Exiv2::Xmpdatum* datum = Find(xmp, Exiv2::XmpKey(key));
    if (!datum) {
        return {};
    }
    // A text in several languages is taken from its map, as its toString would add the language
    // tags. The default language wins, otherwise the first entry in the map's order.
    if (const auto* alternatives = dynamic_cast<const Exiv2::LangAltValue*>(&datum->value())) {
        const auto preferred = alternatives->value_.find("x-default");
        if (preferred != alternatives->value_.end()) {
            return Trimmed(preferred->second);
        }
        return alternatives->value_.empty() ? std::string()
                                            : Trimmed(alternatives->value_.begin()->second);
    }
    return Trimmed(datum->toString());
}

// The first source that is not blank after trimming wins: XMP title, XMP description, IPTC
// caption, then the EXIF text, which may itself be empty.
std::string ReadTitle(const Exiv2::Image& image) {
    for (const char* key : {"Xmp.dc.title", "Xmp.dc.description"}) {
        std::string text = XmpText(image.xmpData(), key);
        if (!text.empty()) {
            return text;
        }
    }
    if (const Exiv2::Iptcdatum* caption =
            Find(image.iptcData(), Exiv2::IptcKey("Iptc.Application2.Caption"))) {
        std::string text = AsUtf8(Trimmed(caption->toString()));
        if (!text.empty()) {
            return text;
        }
    }
    return ExifText(image.exifData(), Exiv2::ExifKey(0x010E, "Image"));
}

int ReadRating(const Exiv2::XmpData& xmp) {
    const Exiv2::Xmpdatum* datum = Find(xmp, Exiv2::XmpKey("Xmp.xmp.Rating"));
    if (!datum) {
        return -1;
    }
    const long rating = datum->toLong(0);
    // ok() tells whether the conversion just made by toLong succeeded, so it has to be asked
    // afterwards. Text that is no number and values outside 0 to 5 count as no rating, -1.
    return rating >= 0 && rating <= 5 && datum->value().ok() ? int(rating) : -1;
}

PhotoMetadata ReadFields(const Exiv2::Image& image) {
    PhotoMetadata metadata;
    const Exiv2::ExifData& exif = image.exifData();
    metadata.captured = ReadCaptureTime(exif);
    metadata.camera = CameraName(ExifText(exif, Exiv2::ExifKey(0x010F, "Image")),
                                 ExifText(exif, Exiv2::ExifKey(0x0110, "Image")));
    metadata.lens = ExifText(exif, Exiv2::ExifKey(0xA434, "Photo"));
    metadata.exposureTime = ExifRatio(exif, Exiv2::ExifKey(0x829A, "Photo"));
    metadata.fNumber = ExifRatio(exif, Exiv2::ExifKey(0x829D, "Photo"));
    metadata.focalLength = ExifRatio(exif, Exiv2::ExifKey(0x920A, "Photo"));
    if (const Exiv2::Exifdatum* iso = Find(exif, Exiv2::ExifKey(0x8827, "Photo"))) {
        // The count is checked first because an entry can exist without values. The upper bound
        // keeps the number well inside int.
        const long value = iso->count() > 0 ? iso->toLong(0) : 0;
        metadata.iso = value > 0 && value < 10'000'000 ? int(value) : 0;
    }
    metadata.title = ReadTitle(image);
    metadata.rating = ReadRating(image.xmpData());
    return metadata;
}

} // namespace

std::vector<std::uint8_t> ReadMetadataBytes(const std::string& path) {
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang here, before fstat could
    // tell that it is no regular file.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return {};
    }
    std::vector<std::uint8_t> bytes;
    if (!ReadUpTo(file.get(), bytes, kFirstRead)) {
        return {};
    }
    if (bytes.size() >= 4 && bytes[0] == 0xFF && bytes[1] == 0xD8) {
        return JpegSegments(file.get(), std::move(bytes));
    }
    // Other formats may keep their metadata anywhere, so reading goes on behind the first bytes up
    // to the limit; a larger file is cut there.
    if (!ReadUpTo(file.get(), bytes, kMetadataByteLimit)) {
        return {};
    }
    return bytes;
}

PhotoMetadata ParseMetadata(const std::uint8_t* data, std::size_t size) {
    // Also covers the null pointer an empty vector may pass as data.
    if (size == 0 || size > kMetadataByteLimit) {
        return {};
    }
    // For 64 KiB of input this is 1,048,576 + 8 * 65,536 = 1,572,864 bytes.
    const int64_t need = kExivMemoryBase + kExivMemoryPerByte * int64_t(size);
    if (!FitsDecodeMemory(need)) {
        return {};
    }
    PrepareExiv2();
    // Declared before the image, so it is given up only after the image is destroyed.
    const DecodeMemoryReservation reservation(need);
    try {
        const std::unique_ptr<Exiv2::Image> image(
            Exiv2::ImageFactory::open(data, long(size)).release());
        if (!image) {
            return {};
        }
        image->readMetadata();
        return ReadFields(*image);
    } catch (...) { // exiv2 throws its own errors, std::exceptions and whatever its parsers throw
        return {};
    }
}

PhotoMetadata ReadPhotoMetadata(const std::string& path) {
    const std::vector<std::uint8_t> bytes = ReadMetadataBytes(path);
    PhotoMetadata metadata = ParseMetadata(bytes.data(), bytes.size());
    // Also reached when the file gave no metadata at all. The time is local with its offset in
    // minutes, and fromFileTime marks it as not coming from the picture. A file without a valid
    // modification time leaves captured empty.
    if (!metadata.captured) {
        const QFileInfo file(QFile::decodeName(QByteArray::fromStdString(path)));
        const QDateTime modified = file.lastModified();
        if (modified.isValid()) {
            const QDate date = modified.date();
            const QTime time = modified.time();
            CaptureTime fallback;
            fallback.year = date.year();
            fallback.month = date.month();
            fallback.day = date.day();
            fallback.hour = time.hour();
            fallback.minute = time.minute();
            fallback.second = time.second();
            fallback.millisecond = time.msec();
            fallback.utcOffsetMinutes = modified.offsetFromUtc() / 60;
            fallback.fromFileTime = true;
            metadata.captured = fallback;
        }
    }
    return metadata;
}

void ReadMissingMetadata(std::vector<Photo>& photos) {
    for (Photo& photo : photos) {
        if (!photo.metadata) {
            // Stored even when every field is empty, so a photo is read once, and
            // SortByCaptureTime can rely on each photo having metadata.
            photo.metadata = ReadPhotoMetadata(photo.path);
        }
    }
}

} // namespace morvel
