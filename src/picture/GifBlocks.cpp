#include "picture/GifBlocks.h"

#include <QByteArray>
#include <cstdint>

namespace morvel {
namespace {

constexpr int kHeaderBytes = 6 + 7; // signature and logical screen descriptor
constexpr int kImageDescriptorBytes = 9;
constexpr char kExtension = 0x21;
constexpr char kImage = 0x2C;
constexpr uint8_t kHasColourTable = 0x80;

// The bytes of the colour table that a packed field announces.
int ColourTableBytes(uint8_t packed) {
    return (packed & kHasColourTable) ? 3 * (2 << (packed & 0x07)) : 0;
}

bool Skip(QIODevice& device, int64_t bytes) {
    return device.skip(bytes) == bytes;
}

// Data sub-blocks: a length byte and that many bytes, up to a length of 0.
bool SkipSubBlocks(QIODevice& device) {
    char length = 0;
    while (device.getChar(&length)) {
        if (length == 0) {
            return true;
        }
        if (!Skip(device, uint8_t(length))) {
            return false;
        }
    }
    return false;
}

} // namespace

bool HoldsWholeFirstPicture(QIODevice& device) {
    if (!device.seek(0)) {
        return false;
    }
    const QByteArray header = device.read(kHeaderBytes);
    if (header.size() != kHeaderBytes || !Skip(device, ColourTableBytes(uint8_t(header[10])))) {
        return false;
    }
    char introducer = 0;
    while (device.getChar(&introducer)) {
        if (introducer == kExtension) {
            if (!Skip(device, 1) || !SkipSubBlocks(device)) {
                return false;
            }
        } else if (introducer == kImage) {
            const QByteArray descriptor = device.read(kImageDescriptorBytes);
            return descriptor.size() == kImageDescriptorBytes &&
                   Skip(device, ColourTableBytes(uint8_t(descriptor[8])) + 1) &&
                   SkipSubBlocks(device);
        } else {
            return false; // the trailer, or no block at all, before any picture
        }
    }
    return false;
}

QSize GifScreenSize(QIODevice& device) {
    if (!device.seek(0)) {
        return {};
    }
    const QByteArray header = device.read(kHeaderBytes);
    if (header.size() != kHeaderBytes) {
        return {};
    }
    const auto word = [&header](int at) {
        return int(uint8_t(header[at]) | uint8_t(header[at + 1]) << 8);
    };
    return {word(6), word(8)};
}

} // namespace morvel
