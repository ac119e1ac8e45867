#include "picture/HeifBoxes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace morvel {
namespace {

using Bytes = std::vector<unsigned char>;

// A walk over bytes that stops (ok() false) at the first read past their end.
class ByteReader {
public:
    ByteReader(const unsigned char* data, size_t size) : m_data(data), m_size(size) {}

    bool ok() const { return m_ok; }
    size_t left() const { return m_ok ? m_size - m_at : 0; }
    size_t at() const { return m_at; }
    const unsigned char* here() const { return m_data + m_at; }

    uint64_t number(int bytes) {
        if (bytes < 0 || size_t(bytes) > left()) {
            m_ok = false;
            return 0;
        }
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            value = value << 8 | m_data[m_at++];
        }
        return value;
    }

    std::string_view type() {
        if (left() < 4) {
            m_ok = false;
            return {};
        }
        const std::string_view text(reinterpret_cast<const char*>(here()), 4);
        m_at += 4;
        return text;
    }

    void skip(uint64_t bytes) {
        if (bytes > left()) {
            m_ok = false;
            return;
        }
        m_at += size_t(bytes);
    }

private:
    const unsigned char* m_data;
    size_t m_size;
    size_t m_at = 0;
    bool m_ok = true;
};

// Bits, most significant first; reads past the end give zeros and clear ok().
class BitReader {
public:
    explicit BitReader(Bytes bytes) : m_bytes(std::move(bytes)) {}

    bool ok() const { return m_ok; }

    uint64_t bits(int count) {
        uint64_t value = 0;
        for (int i = 0; i < count; ++i) {
            if (m_at >= m_bytes.size() * 8) {
                m_ok = false;
                return 0;
            }
            value = value << 1 | ((m_bytes[m_at / 8] >> (7 - m_at % 8)) & 1);
            ++m_at;
        }
        return value;
    }

    // Exp-Golomb, as HEVC codes it (ue(v)).
    uint64_t golomb() {
        int zeros = 0;
        while (bits(1) == 0) {
            if (!m_ok || ++zeros > 32) {
                m_ok = false;
                return 0;
            }
        }
        return (uint64_t(1) << zeros) - 1 + bits(zeros);
    }

    // AV1's uvlc().
    uint64_t uvlc() {
        int zeros = 0;
        while (bits(1) == 0) {
            if (!m_ok) {
                return 0;
            }
            ++zeros;
        }
        return zeros >= 32 ? UINT32_MAX : bits(zeros) + (uint64_t(1) << zeros) - 1;
    }

private:
    Bytes m_bytes;
    size_t m_at = 0;
    bool m_ok = true;
};

constexpr int kSpsNalType = 33;

// Pixels of an HEVC sequence parameter set (its NAL unit with the two-byte header).
int64_t HevcSpsPixels(const unsigned char* nal, size_t size) {
    Bytes payload;
    for (size_t i = 2; i < size; ++i) {
        // Emulation prevention: 0x03 after two zero bytes is not part of the payload.
        if (nal[i] == 3 && payload.size() >= 2 && payload[payload.size() - 1] == 0 &&
            payload[payload.size() - 2] == 0) {
            continue;
        }
        payload.push_back(nal[i]);
    }
    BitReader bits(std::move(payload));
    bits.bits(4); // video parameter set
    const int subLayers = int(bits.bits(3));
    bits.bits(1);
    bits.bits(96); // general profile, tier and level
    std::array<bool, 8> profilePresent{};
    std::array<bool, 8> levelPresent{};
    for (int i = 0; i < subLayers; ++i) {
        profilePresent[size_t(i)] = bits.bits(1) != 0;
        levelPresent[size_t(i)] = bits.bits(1) != 0;
    }
    if (subLayers > 0) {
        bits.bits(2 * (8 - subLayers));
    }
    for (int i = 0; i < subLayers; ++i) {
        bits.bits(profilePresent[size_t(i)] ? 88 : 0);
        bits.bits(levelPresent[size_t(i)] ? 8 : 0);
    }
    bits.golomb(); // sequence parameter set
    if (bits.golomb() == 3) {
        bits.bits(1); // separate colour planes
    }
    // Each at most 2^24 (HEVC allows 16888), so that the product cannot overflow.
    const uint64_t width = std::min<uint64_t>(bits.golomb(), uint64_t(1) << 24);
    const uint64_t height = std::min<uint64_t>(bits.golomb(), uint64_t(1) << 24);
    return bits.ok() ? int64_t(width * height) : 0;
}

// The largest picture of the sequence parameter sets in an "hvcC" box's payload.
int64_t HevcConfigPixels(const Bytes& config) {
    ByteReader reader(config.data(), config.size());
    reader.skip(22);
    const int arrays = int(reader.number(1));
    int64_t pixels = 0;
    for (int i = 0; i < arrays && reader.ok(); ++i) {
        const int nalType = int(reader.number(1) & 0x3F);
        const int units = int(reader.number(2));
        for (int j = 0; j < units && reader.ok(); ++j) {
            const auto length = size_t(reader.number(2));
            if (length > reader.left()) {
                return pixels;
            }
            if (nalType == kSpsNalType) {
                pixels = std::max(pixels, HevcSpsPixels(reader.here(), length));
            }
            reader.skip(length);
        }
    }
    return pixels;
}

// The largest frame an AV1 sequence header allows.
int64_t Av1SequenceHeaderPixels(const unsigned char* data, size_t size) {
    BitReader bits(Bytes(data, data + size));
    bits.bits(3); // profile
    bits.bits(1); // still picture
    if (bits.bits(1) != 0) {
        bits.bits(5); // reduced still picture header: the level
    } else {
        bool decoderModel = false;
        int delayBits = 0;
        if (bits.bits(1) != 0) { // timing info
            bits.bits(64);
            if (bits.bits(1) != 0) {
                bits.uvlc();
            }
            decoderModel = bits.bits(1) != 0;
            if (decoderModel) {
                delayBits = int(bits.bits(5)) + 1;
                bits.bits(32 + 5 + 5);
            }
        }
        const bool displayDelay = bits.bits(1) != 0;
        const int operatingPoints = int(bits.bits(5)) + 1;
        for (int i = 0; i < operatingPoints && bits.ok(); ++i) {
            bits.bits(12);
            if (bits.bits(5) > 7) {
                bits.bits(1);
            }
            if (decoderModel && bits.bits(1) != 0) {
                bits.bits(2 * delayBits + 1);
            }
            if (displayDelay && bits.bits(1) != 0) {
                bits.bits(4);
            }
        }
    }
    const int widthBits = int(bits.bits(4)) + 1;
    const int heightBits = int(bits.bits(4)) + 1;
    const uint64_t width = bits.bits(widthBits) + 1;
    const uint64_t height = bits.bits(heightBits) + 1;
    return bits.ok() ? int64_t(width * height) : 0;
}

// The largest picture of the sequence parameter sets among length-prefixed NAL units (the
// picture data of an HEVC item, which may carry its own).
int64_t HevcNalsPixels(const unsigned char* data, size_t size, int lengthBytes) {
    ByteReader reader(data, size);
    int64_t pixels = 0;
    while (reader.left() > 0 && reader.ok()) {
        const auto length = size_t(std::min<uint64_t>(reader.number(lengthBytes), reader.left()));
        if (!reader.ok() || length < 2) {
            break;
        }
        if (((reader.here()[0] >> 1) & 0x3F) == kSpsNalType) {
            pixels = std::max(pixels, HevcSpsPixels(reader.here(), length));
        }
        reader.skip(length);
    }
    return pixels;
}

constexpr int kAv1SequenceHeaderObu = 1;

// The largest frame of the sequence headers among AV1 OBUs.
int64_t Av1ObusPixels(const unsigned char* data, size_t size) {
    ByteReader reader(data, size);
    int64_t pixels = 0;
    while (reader.left() > 0 && reader.ok()) {
        const auto header = reader.number(1);
        const int type = int((header >> 3) & 0x0F);
        if ((header & 0x04) != 0) {
            reader.skip(1);
        }
        size_t length = reader.left();
        if ((header & 0x02) != 0) {
            uint64_t value = 0;
            for (int i = 0; i < 8; ++i) {
                const auto byte = reader.number(1);
                value |= (byte & 0x7F) << (7 * i);
                if ((byte & 0x80) == 0) {
                    break;
                }
            }
            length = size_t(std::min<uint64_t>(value, reader.left()));
        }
        if (!reader.ok()) {
            break;
        }
        if (type == kAv1SequenceHeaderObu) {
            pixels = std::max(pixels, Av1SequenceHeaderPixels(reader.here(), length));
        }
        reader.skip(length);
    }
    return pixels;
}

struct Extent {
    int64_t offset = 0;
    int64_t length = 0;
};

struct Item {
    std::string type;
    int method = 0; // 0: in the file, 1: in "idat"
    std::vector<Extent> extents;
    std::vector<int> properties; // 1-based indexes into ipco
};

// The boxes of "meta" that say what the primary picture is.
struct Meta {
    uint32_t primary = 0;
    std::map<uint32_t, Item> items;
    std::map<uint32_t, std::vector<uint32_t>> tiles;      // "dimg" references
    std::map<uint32_t, std::vector<uint32_t>> thumbnails; // a picture's "thmb" references
    std::vector<std::pair<std::string, Bytes>> properties;
    Bytes itemData; // "idat"
    std::string refusal;
};

int64_t Meg(int64_t bytes) {
    return (bytes + 1024 * 1024 - 1) / (1024 * 1024);
}

// Walks boxes: calls visit(type, payload reader of the box) for each, up to the end.
template <typename Visit> bool WalkBoxes(ByteReader& reader, Visit visit) {
    while (reader.left() >= 8 && reader.ok()) {
        uint64_t size = reader.number(4);
        const std::string_view type = reader.type();
        size_t header = 8;
        if (size == 1) {
            size = reader.number(8);
            header = 16;
        } else if (size == 0) {
            size = reader.left() + header;
        }
        if (size < header || size - header > reader.left()) {
            return false;
        }
        ByteReader payload(reader.here(), size_t(size - header));
        visit(type, payload);
        reader.skip(size - header);
    }
    return reader.ok();
}

// 64-bit offsets and lengths past any file's end are kept as the largest that reads nothing.
int64_t AtMostInt64(uint64_t value) {
    return int64_t(std::min<uint64_t>(value, INT64_MAX));
}

void ReadIloc(ByteReader& box, Meta& meta) {
    const auto version = int(box.number(1));
    box.skip(3);
    const auto sizes = box.number(2);
    const int offsetSize = int(sizes >> 12 & 0xF);
    const int lengthSize = int(sizes >> 8 & 0xF);
    const int baseSize = int(sizes >> 4 & 0xF);
    const int indexSize = version >= 1 ? int(sizes & 0xF) : 0;
    const auto count = box.number(version < 2 ? 2 : 4);
    for (uint64_t i = 0; i < count && box.ok(); ++i) {
        const auto id = uint32_t(box.number(version < 2 ? 2 : 4));
        Item& item = meta.items[id];
        item.method = version >= 1 ? int(box.number(2) & 0xF) : 0;
        box.skip(2); // data reference
        const uint64_t base = box.number(baseSize);
        const auto extents = box.number(2);
        for (uint64_t j = 0; j < extents && box.ok(); ++j) {
            box.skip(size_t(indexSize));
            const uint64_t offset = box.number(offsetSize);
            const uint64_t length = box.number(lengthSize);
            const uint64_t start = offset > UINT64_MAX - base ? UINT64_MAX : base + offset;
            item.extents.push_back({AtMostInt64(start), AtMostInt64(length)});
        }
    }
}

void ReadIinf(ByteReader& box, Meta& meta) {
    const auto version = int(box.number(1));
    box.skip(3);
    box.skip(version == 0 ? 2 : 4);
    WalkBoxes(box, [&meta](std::string_view type, ByteReader& entry) {
        if (type != "infe") {
            return;
        }
        const auto entryVersion = int(entry.number(1));
        entry.skip(3);
        if (entryVersion < 2) {
            return;
        }
        const auto id = uint32_t(entry.number(entryVersion == 2 ? 2 : 4));
        entry.skip(2);
        const std::string_view itemType = entry.type();
        if (entry.ok()) {
            meta.items[id].type = std::string(itemType);
        }
    });
}

void ReadIref(ByteReader& box, Meta& meta) {
    const auto version = int(box.number(1));
    box.skip(3);
    const int idBytes = version == 0 ? 2 : 4;
    WalkBoxes(box, [&meta, idBytes](std::string_view type, ByteReader& reference) {
        const auto from = uint32_t(reference.number(idBytes));
        const auto count = reference.number(2);
        std::vector<uint32_t> to;
        for (uint64_t i = 0; i < count && reference.ok(); ++i) {
            to.push_back(uint32_t(reference.number(idBytes)));
        }
        if (!reference.ok()) {
            return;
        }
        if (type == "dimg") {
            meta.tiles[from] = std::move(to);
        } else if (type == "thmb") {
            for (const uint32_t picture : to) {
                meta.thumbnails[picture].push_back(from);
            }
        }
    });
}

void ReadIprp(ByteReader& box, Meta& meta) {
    WalkBoxes(box, [&meta](std::string_view type, ByteReader& child) {
        if (type == "ipco") {
            WalkBoxes(child, [&meta](std::string_view propertyType, ByteReader& property) {
                if (propertyType == "colr" && int64_t(property.left()) > kMaxHeifProfileBytes) {
                    meta.refusal =
                        "Its colour profile of " + std::to_string(Meg(int64_t(property.left()))) +
                        " MB is larger than the " + std::to_string(Meg(kMaxHeifProfileBytes)) +
                        " MB a profile can need.";
                }
                const bool kept = propertyType == "hvcC" || propertyType == "av1C";
                meta.properties.emplace_back(
                    std::string(propertyType),
                    kept ? Bytes(property.here(), property.here() + property.left()) : Bytes());
            });
        } else if (type == "ipma") {
            const auto version = int(child.number(1));
            const auto flags = child.number(3);
            const auto count = child.number(4);
            for (uint64_t i = 0; i < count && child.ok(); ++i) {
                const auto id = uint32_t(child.number(version < 1 ? 2 : 4));
                const auto associations = child.number(1);
                for (uint64_t j = 0; j < associations && child.ok(); ++j) {
                    const int index = (flags & 1) != 0 ? int(child.number(2) & 0x7FFF)
                                                       : int(child.number(1) & 0x7F);
                    meta.items[id].properties.push_back(index);
                }
            }
        }
    });
}

bool ReadAt(int descriptor, int64_t offset, unsigned char* data, size_t size) {
    return offset >= 0 && pread(descriptor, data, size, off_t(offset)) == ssize_t(size);
}

// The first bytes (up to limit) of an item's data.
Bytes ItemHead(int descriptor, const Meta& meta, const Item& item, int64_t fileBytes,
               size_t limit) {
    Bytes head;
    for (const Extent& extent : item.extents) {
        if (head.size() >= limit) {
            break;
        }
        const int64_t length =
            extent.length == 0 && item.method == 0 ? fileBytes - extent.offset : extent.length;
        const auto wanted = size_t(std::clamp<int64_t>(length, 0, int64_t(limit - head.size())));
        const size_t start = head.size();
        head.resize(start + wanted);
        if (item.method == 1) {
            if (extent.offset < 0 || uint64_t(extent.offset) + wanted > meta.itemData.size()) {
                return {};
            }
            std::copy_n(meta.itemData.begin() + extent.offset, wanted, head.begin() + long(start));
        } else if (!ReadAt(descriptor, extent.offset, head.data() + start, wanted)) {
            return {};
        }
    }
    return head;
}

int64_t ItemBytes(const Item& item, int64_t fileBytes) {
    int64_t bytes = 0;
    for (const Extent& extent : item.extents) {
        const int64_t length =
            extent.length == 0 && item.method == 0 ? fileBytes - extent.offset : extent.length;
        bytes = std::min(fileBytes, bytes + std::clamp<int64_t>(length, 0, fileBytes));
    }
    return bytes;
}

// How much of a picture's data is searched for parameter sets and sequence headers, each and
// over all of a grid's tiles; tiles past that budget count as large as the largest found.
constexpr size_t kHeadBytes = 64 * 1024;
constexpr size_t kHeadBudgetBytes = 16 * 1024 * 1024;

// The coded pixels of HEVC and AV1 picture items: from their configuration boxes and from the
// start of their data, where the decoder finds parameter sets too.
class CodedSizes {
public:
    CodedSizes(int descriptor, const Meta& meta, int64_t fileBytes)
        : m_descriptor(descriptor), m_meta(meta), m_fileBytes(fileBytes) {}

    int64_t pixels(const Item& item) {
        int64_t pixels = 0;
        int lengthBytes = 4;
        for (const int index : item.properties) {
            if (index < 1 || size_t(index) > m_meta.properties.size()) {
                continue;
            }
            const auto& [type, payload] = m_meta.properties[size_t(index - 1)];
            if (type == "hvcC") {
                pixels = std::max(pixels, HevcConfigPixels(payload));
                lengthBytes = payload.size() > 21 ? (payload[21] & 3) + 1 : 4;
            } else if (type == "av1C" && payload.size() > 4) {
                pixels = std::max(pixels, Av1ObusPixels(payload.data() + 4, payload.size() - 4));
            }
        }
        if (item.extents.empty()) {
            return pixels;
        }
        const auto key = std::make_pair(item.extents.front().offset, item.type);
        const auto known = m_headPixels.find(key);
        if (known != m_headPixels.end()) {
            return std::max(pixels, known->second);
        }
        int64_t headPixels = m_largest;
        if (m_headBytesRead < kHeadBudgetBytes) {
            const Bytes head = ItemHead(m_descriptor, m_meta, item, m_fileBytes, kHeadBytes);
            m_headBytesRead += head.size();
            headPixels = item.type == "av01"
                             ? Av1ObusPixels(head.data(), head.size())
                             : HevcNalsPixels(head.data(), head.size(), lengthBytes);
        }
        m_headPixels[key] = headPixels;
        m_largest = std::max({m_largest, headPixels, pixels});
        return std::max(pixels, headPixels);
    }

private:
    int m_descriptor;
    const Meta& m_meta;
    int64_t m_fileBytes;
    std::map<std::pair<int64_t, std::string>, int64_t> m_headPixels;
    size_t m_headBytesRead = 0;
    int64_t m_largest = 0;
};

// Pixel counts are held at 2^52, far past any decode memory limit, so that sums and products of
// the sizes a file gives cannot overflow here or where they are turned into bytes.
constexpr int64_t kMostPixels = int64_t(1) << 52;

int64_t PixelProduct(int64_t a, int64_t b) {
    return a != 0 && b > kMostPixels / a ? kMostPixels : std::min(a * b, kMostPixels);
}

int64_t PixelSum(int64_t a, int64_t b) {
    return std::min(a + b, kMostPixels);
}

// What decoding one item holds at most: pixels, and bytes of data read into memory.
struct ItemCost {
    int64_t pixels = 0;
    int64_t dataBytes = 0;
};

// Derived pictures made of derived pictures, deeper than this, are refused: no camera makes
// them, and a file can make them refer to each other in a ring.
constexpr int kMaxDerivedDepth = 2;

// The cost of decoding items, coded ones and the derived ones libheif makes from their "dimg"
// inputs: a grid of tiles, an overlay of pictures on a canvas, an identity (a turned or cropped
// copy of one picture).
class ItemCosts {
public:
    ItemCosts(int descriptor, const Meta& meta, int64_t fileBytes)
        : m_descriptor(descriptor), m_meta(meta), m_fileBytes(fileBytes),
          m_coded(descriptor, meta, fileBytes) {}

    ItemCost of(uint32_t id) { return of(id, 0); }

    // Why the items cannot be decoded as a photo's, empty when they can.
    const std::string& refusal() const { return m_refusal; }

private:
    ItemCost of(uint32_t id, int depth) {
        const auto found = m_meta.items.find(id);
        if (found == m_meta.items.end()) {
            return {};
        }
        const Item& item = found->second;
        ItemCost cost{0, ItemBytes(item, m_fileBytes)};
        if (item.type == "hvc1" || item.type == "av01") {
            cost.pixels = std::min(m_coded.pixels(item), kMostPixels);
            return cost;
        }
        const bool grid = item.type == "grid";
        const bool overlay = item.type == "iovl";
        if (!grid && !overlay && item.type != "iden") {
            return cost;
        }
        if (depth >= kMaxDerivedDepth) {
            m_refusal = "Its pictures are made of pictures made of others, " +
                        std::to_string(kMaxDerivedDepth + 1) + " levels deep or more.";
            return cost;
        }
        // A derived picture named as the input of many others is costed once: else a grid of
        // grids would cost the product of their input counts.
        const auto known = m_derivedCosts.find(id);
        if (known != m_derivedCosts.end()) {
            return known->second;
        }
        const auto inputs = m_meta.tiles.find(id);
        const int64_t inputCount =
            inputs == m_meta.tiles.end() ? 0 : int64_t(inputs->second.size());
        int64_t largestInput = 0;
        if (inputs != m_meta.tiles.end()) {
            for (const uint32_t input : inputs->second) {
                const ItemCost inputCost = of(input, depth + 1);
                largestInput = std::max(largestInput, inputCost.pixels);
                cost.dataBytes = std::min(cost.dataBytes + inputCost.dataBytes, m_fileBytes);
            }
        }
        const int64_t inputPixels = PixelProduct(inputCount, largestInput);
        if (grid) {
            cost.pixels = std::max(canvasPixels(item, 2), inputPixels); // after rows and columns
        } else if (overlay) {
            cost.pixels = PixelSum(canvasPixels(item, 8), inputPixels); // after 4 fill samples
        } else {
            cost.pixels = largestInput;
        }
        m_derivedCosts[id] = cost;
        return cost;
    }

    // The canvas size a grid or an overlay gives: a version, flags (bit 0: 32-bit sizes),
    // skipBytes of its own, then width and height.
    int64_t canvasPixels(const Item& item, int skipBytes) const {
        const Bytes head = ItemHead(m_descriptor, m_meta, item, m_fileBytes, 2 + 8 + 8);
        ByteReader reader(head.data(), head.size());
        reader.skip(1);
        const int fieldBytes = (reader.number(1) & 1) != 0 ? 4 : 2;
        reader.skip(uint64_t(skipBytes));
        const auto width = int64_t(reader.number(fieldBytes));
        const auto height = int64_t(reader.number(fieldBytes));
        return PixelProduct(width, height);
    }

    int m_descriptor;
    const Meta& m_meta;
    int64_t m_fileBytes;
    CodedSizes m_coded;
    std::map<uint32_t, ItemCost> m_derivedCosts;
    std::string m_refusal;
};

} // namespace

std::optional<HeifLayout> ReadHeifLayout(std::FILE* file, int64_t fileBytes) {
    const int descriptor = fileno(file);
    // The top-level boxes, their headers only, up to "meta".
    int64_t at = 0;
    int64_t metaAt = -1;
    int64_t metaBytes = 0;
    while (at + 8 <= fileBytes) {
        std::array<unsigned char, 16> header{};
        if (!ReadAt(descriptor, at, header.data(), 8)) {
            return std::nullopt;
        }
        ByteReader reader(header.data(), 8);
        uint64_t size = reader.number(4);
        const std::string_view type = reader.type();
        int64_t headerBytes = 8;
        if (size == 1) {
            if (!ReadAt(descriptor, at + 8, header.data() + 8, 8)) {
                return std::nullopt;
            }
            ByteReader large(header.data() + 8, 8);
            size = large.number(8);
            headerBytes = 16;
        } else if (size == 0) {
            size = uint64_t(fileBytes - at);
        }
        if (size < uint64_t(headerBytes) || size > uint64_t(fileBytes - at)) {
            return std::nullopt;
        }
        if (type == "meta") {
            metaAt = at + headerBytes;
            metaBytes = int64_t(size) - headerBytes;
            break;
        }
        at += int64_t(size);
    }
    if (metaAt < 0) {
        return std::nullopt;
    }
    HeifLayout layout;
    if (metaBytes > kMaxHeifMetaBytes) {
        layout.refusal = "Its metadata box of " + std::to_string(Meg(metaBytes)) +
                         " MB is larger than the " + std::to_string(Meg(kMaxHeifMetaBytes)) +
                         " MB metadata can need.";
        return layout;
    }
    Bytes metaBox(size_t(metaBytes), 0);
    if (!ReadAt(descriptor, metaAt, metaBox.data(), metaBox.size())) {
        return std::nullopt;
    }
    Meta meta;
    ByteReader reader(metaBox.data(), metaBox.size());
    reader.skip(4); // version and flags
    WalkBoxes(reader, [&meta](std::string_view type, ByteReader& box) {
        if (type == "pitm") {
            const auto version = int(box.number(1));
            box.skip(3);
            meta.primary = uint32_t(box.number(version == 0 ? 2 : 4));
        } else if (type == "iinf") {
            ReadIinf(box, meta);
        } else if (type == "iloc") {
            ReadIloc(box, meta);
        } else if (type == "iref") {
            ReadIref(box, meta);
        } else if (type == "iprp") {
            ReadIprp(box, meta);
        } else if (type == "idat") {
            meta.itemData.assign(box.here(), box.here() + box.left());
        }
    });
    layout.refusal = meta.refusal;
    const auto primary = meta.items.find(meta.primary);
    if (primary == meta.items.end()) {
        return layout;
    }
    ItemCosts costs(descriptor, meta, fileBytes);
    const ItemCost cost = costs.of(meta.primary);
    layout.codedPixels = cost.pixels;
    layout.dataBytes = cost.dataBytes;
    const auto thumbnails = meta.thumbnails.find(meta.primary);
    if (thumbnails != meta.thumbnails.end()) {
        for (const uint32_t id : thumbnails->second) {
            layout.thumbnailPixels[id] = costs.of(id).pixels;
        }
    }
    if (layout.refusal.empty()) {
        layout.refusal = costs.refusal();
    }
    layout.dataBytes = std::min(layout.dataBytes, fileBytes);
    if (layout.refusal.empty() && layout.dataBytes > kMaxHeifPictureDataBytes) {
        layout.refusal = "Its picture data of " + std::to_string(Meg(layout.dataBytes)) +
                         " MB is larger than the " + std::to_string(Meg(kMaxHeifPictureDataBytes)) +
                         " MB a photo's can need.";
    }
    return layout;
}

} // namespace morvel
