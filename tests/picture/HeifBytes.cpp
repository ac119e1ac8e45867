/*
 * Makes HEIF and AVIF test files in two ways: by encoding a QImage through libheif, and by
 * patching or assembling ISO base media boxes held as byte strings. On the encoding path a picture
 * becomes a libheif image, is encoded into a context, and reaches the disk when the context is
 * written; the flat AVIFs take this path through a temporary file and come back as bytes. The grid
 * HEIC encodes nothing: it cuts boxes out of an existing file and nests them in new ones. A
 * libheif error or a box that is not found ends in std::runtime_error.
 */
#include "picture/HeifBytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <libheif/heif.h>
#include <memory>
#include <stdexcept>

namespace morvel::test {
namespace {

// One overload for each libheif type, so that a single deleter serves every unique_ptr here and a
// throwing Check leaks nothing.
struct HeifDeleter {
    void operator()(heif_context* context) const { heif_context_free(context); }
    void operator()(heif_encoder* encoder) const { heif_encoder_release(encoder); }
    void operator()(heif_image* image) const { heif_image_release(image); }
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};

void Check(const heif_error& error, const std::string& path) {
    if (error.code != heif_error_Ok) {
        throw std::runtime_error("Cannot encode test HEIF " + path + ": " + error.message);
    }
}

// The picture as libheif's interleaved 8-bit RGB image.
std::unique_ptr<heif_image, HeifDeleter> HeifImageOf(const QImage& picture,
                                                     const std::string& path) {
    heif_image* image = nullptr;
    Check(heif_image_create(picture.width(), picture.height(), heif_colorspace_RGB,
                            heif_chroma_interleaved_RGB, &image),
          path);
    // Owned only once creation has succeeded; from here a failing call frees the image.
    std::unique_ptr<heif_image, HeifDeleter> owned(image);
    Check(
        heif_image_add_plane(image, heif_channel_interleaved, picture.width(), picture.height(), 8),
        path);
    int stride = 0;
    uint8_t* pixels = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < rgb.height(); ++y) {
        // Rows are copied one by one because the two buffers may pad them differently: a row 5
        // pixels wide has 15 bytes of colour, but QImage aligns its rows to 4 bytes and so uses
        // 16.
        std::copy_n(rgb.constScanLine(y), size_t(rgb.width()) * 3, pixels + y * stride);
    }
    return owned;
}

} // namespace

void WriteTestHeif(const std::string& path, const QImage& picture, HeifCodec codec,
                   const QByteArray& iccProfile, const QImage& thumbnail) {
    // Declared first, so it is freed last, after the encoder, images and handles made below.
    const std::unique_ptr<heif_context, HeifDeleter> context(heif_context_alloc());
    heif_encoder* encoder = nullptr;
    Check(heif_context_get_encoder_for_format(
              context.get(),
              codec == HeifCodec::Hevc ? heif_compression_HEVC : heif_compression_AV1, &encoder),
          path);
    const std::unique_ptr<heif_encoder, HeifDeleter> ownedEncoder(encoder);
    Check(heif_encoder_set_lossy_quality(encoder, 95), path);
    const std::unique_ptr<heif_image, HeifDeleter> image = HeifImageOf(picture, path);
    if (!iccProfile.isEmpty()) {
        // The profile belongs to the image, so it must be set before the image is encoded.
        Check(heif_image_set_raw_color_profile(image.get(), "prof", iccProfile.constData(),
                                               size_t(iccProfile.size())),
              path);
    }
    heif_image_handle* primary = nullptr;
    Check(heif_context_encode_image(context.get(), image.get(), encoder, nullptr, &primary), path);
    const std::unique_ptr<heif_image_handle, HeifDeleter> ownedPrimary(primary);
    if (!thumbnail.isNull()) {
        // libheif encodes a thumbnail scaled from the picture it is given to fit a square: given
        // the thumbnail enlarged to the primary's size, it scales it back, so that the thumbnail's
        // pixels may differ from the primary picture's.
        const int side = std::max(thumbnail.width(), thumbnail.height());
        // Stretched to exactly the primary's size. A 32 x 24 thumbnail of a 64 x 48 picture is
        // enlarged to 64 x 48, and side = 32 brings it back to 32 x 24.
        const std::unique_ptr<heif_image, HeifDeleter> enlarged =
            HeifImageOf(thumbnail.scaled(picture.size()), path);
        heif_image_handle* thumbnailHandle = nullptr;
        Check(heif_context_encode_thumbnail(context.get(), enlarged.get(), primary, encoder,
                                            nullptr, side, &thumbnailHandle),
              path);
        const std::unique_ptr<heif_image_handle, HeifDeleter> ownedThumbnail(thumbnailHandle);
    }
    Check(heif_context_write_to_file(context.get(), path.c_str()), path);
}

} // namespace morvel::test

namespace morvel::test {
namespace {

std::string FlatAvif(int width, int height, const QByteArray& iccProfile) {
    // Deletes the folder and the file when the function ends, by which time the returned string
    // holds the bytes.
    const QTemporaryDir folder;
    const std::string path = folder.filePath("flat.avif").toStdString();
    QImage flat(width, height, QImage::Format_RGB32);
    flat.fill(qRgb(128, 128, 128));
    WriteTestHeif(path, flat, HeifCodec::Av1, iccProfile);
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("Cannot read back " + path);
    }
    return file.readAll().toStdString();
}

// Overwrites four bytes in place, highest first: 640 becomes 00 00 02 80. All four must already
// lie within the string, as the indexing is unchecked.
void PutBigEndian32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + size_t(i)] = char((value >> (24 - 8 * i)) & 0xFF);
    }
}

// The whole box of the type (its size before it), the first in the file.
std::string BoxOf(const std::string& file, const std::string& type) {
    const size_t at = file.find(type);
    if (at == std::string::npos || at < 4) {
        throw std::runtime_error("The HEIF file has no " + type + " box");
    }
    // Each char goes through uint8_t first: where char is signed, a byte such as 0x80 would
    // otherwise spread its sign over the higher bits of the size.
    const uint32_t size = uint32_t(uint8_t(file[at - 4])) << 24 |
                          uint32_t(uint8_t(file[at - 3])) << 16 |
                          uint32_t(uint8_t(file[at - 2])) << 8 | uint8_t(file[at - 1]);
    return file.substr(at - 4, size);
}

} // namespace

// Keeps only the lowest bytes of the value: 640 in 2 bytes is 02 80, while 65536 in 2 bytes is 00
// 00.
std::string BigEndian(uint64_t value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) {
        out.push_back(char((value >> (8 * i)) & 0xFF));
    }
    return out;
}

std::string Box(const std::string& type, const std::string& payload) {
    // The size counts its own 4 bytes and the type's 4, so an empty payload gives 8. The type must
    // be four characters long.
    return BigEndian(8 + payload.size(), 4) + type + payload;
}

std::string FullBox(const std::string& type, const std::string& payload, int version,
                    uint32_t flags) {
    return Box(type, std::string(1, char(version)) + BigEndian(flags, 3) + payload);
}

// Only the numbers inside the box change, not its length, so the file's other sizes and offsets
// still hold.
std::string AvifWithFalseIspe(int width, int height, int ispeWidth, int ispeHeight) {
    std::string bytes = FlatAvif(width, height, {});
    const size_t ispe = bytes.find("ispe");
    if (ispe == std::string::npos) {
        throw std::runtime_error("The AVIF written has no ispe box");
    }
    // "ispe", version and flags, then the width and the height.
    PutBigEndian32(bytes, ispe + 8, uint32_t(ispeWidth));
    PutBigEndian32(bytes, ispe + 12, uint32_t(ispeHeight));
    return bytes;
}

// Item 1 is the grid and item 2 the one tile, which every cell refers to. tilesASide must lie
// within 1 to 255, since the number of cells is stored in 2 bytes, and the grid's width and height
// must each fit in 2 bytes too.
std::string HeicGridOfTile(const std::string& tileHeic, int tilesASide) {
    const std::string configuration = BoxOf(tileHeic, "hvcC");
    const std::string tileSize = BoxOf(tileHeic, "ispe");
    // The whole payload, without its 8-byte header, becomes the tile's data.
    const std::string tileData = BoxOf(tileHeic, "mdat").substr(8);
    // Reads the low 16 bits of a 4-byte side. In the "ispe" box the width starts at byte 12 and
    // the height at 16, after size, type, version and flags.
    const auto side = [&tileSize](int at) {
        return uint32_t(uint8_t(tileSize[size_t(at)])) << 8 | uint8_t(tileSize[size_t(at) + 1]);
    };
    const uint32_t width = side(14) * uint32_t(tilesASide);
    const uint32_t height = side(18) * uint32_t(tilesASide);
    // The grid stores its rows and columns less one: 10 tiles a side is written as 9.
    const auto lastTile = char(tilesASide - 1);
    const std::string gridData =
        std::string{'\0', '\0', lastTile, lastTile} + BigEndian(width, 2) + BigEndian(height, 2);
    const auto entry = [](int id, const char* type, uint32_t flags) {
        return FullBox("infe", BigEndian(uint32_t(id), 2) + BigEndian(0, 2) + type + '\0', 2,
                       flags);
    };
    // Flag 1 hides the tile, leaving the grid as the picture to show.
    const std::string itemInfo =
        FullBox("iinf", BigEndian(2, 2) + entry(1, "grid", 0) + entry(2, "hvc1", 1));
    std::string tiles;
    for (int i = 0; i < tilesASide * tilesASide; ++i) {
        tiles += BigEndian(2, 2);
    }
    const std::string references =
        FullBox("iref", Box("dimg", BigEndian(1, 2) +
                                        BigEndian(uint32_t(tilesASide * tilesASide), 2) + tiles));
    // The grid has its size; the tile its configuration (essential) and size.
    const std::string properties =
        Box("iprp", Box("ipco", configuration + tileSize +
                                    FullBox("ispe", BigEndian(width, 4) + BigEndian(height, 4))) +
                        FullBox("ipma", BigEndian(2, 4) + BigEndian(1, 2) + '\x01' + '\x03' +
                                            BigEndian(2, 2) + '\x02' + '\x81' + '\x02'));
    // Fixes the order of the properties, which are numbered from 1: configuration, tile size, grid
    // size. So the grid takes 3, and the tile takes 1, with the top bit (0x81) marking it
    // essential, and 2.
    const std::string fileType = Box("ftyp", std::string("heic") + BigEndian(0, 4) + "mif1heic");
    const auto meta = [&](uint32_t dataAt) {
        const auto location = [](int id, uint32_t offset, size_t length) {
            return BigEndian(uint32_t(id), 2) + BigEndian(0, 2) + BigEndian(1, 2) +
                   BigEndian(offset, 4) + BigEndian(uint32_t(length), 4);
        };
        // 0x44 declares 4-byte offsets and lengths, and the zero byte no base offset. The explicit
        // length 2 keeps that zero in the string.
        const std::string itemLocations =
            FullBox("iloc", std::string("\x44\x00", 2) + BigEndian(2, 2) +
                                location(1, dataAt, gridData.size()) +
                                location(2, dataAt + uint32_t(gridData.size()), tileData.size()));
        const std::string handler =
            FullBox("hdlr", BigEndian(0, 4) + "pict" + std::string(13, '\0'));
        return FullBox("meta", handler + FullBox("pitm", BigEndian(1, 2)) + itemLocations +
                                   itemInfo + references + properties);
    };
    // The offsets inside "meta" depend on its own length. They always take 4 bytes, so a trial run
    // with 0 has the final length; the 8 more are the header of "mdat". With a 24-byte "ftyp" and
    // a "meta" of 400 bytes the data would start at 432.
    const auto dataAt = uint32_t(fileType.size() + meta(0).size() + 8);
    return fileType + meta(dataAt) + Box("mdat", gridData + tileData);
}

std::string AvifWithProfile(int profileBytes) {
    // Filler rather than a real profile; with 0 bytes the array is empty and no profile is
    // embedded.
    return FlatAvif(16, 16, QByteArray(profileBytes, '\x01'));
}

} // namespace morvel::test
