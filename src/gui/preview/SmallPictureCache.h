#pragma once

#include "picture/DesktopThumbnails.h"
#include "picture/PhotoOptions.h"

#include <QImage>
#include <QSize>
#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>

namespace morvel {

// Which picture a small picture was made from: the file (device and inode), its modification time
// and the options it was read with. A file changed or replaced has another key.
struct SmallPictureKey {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t modifiedNs = 0;
    PhotoOptions options;

    bool operator<(const SmallPictureKey& other) const {
        const auto tied = [](const SmallPictureKey& key) {
            const PhotoOptions& o = key.options;
            return std::tuple(key.device, key.inode, key.modifiedNs, o.autoOrient, o.convertToSrgb,
                              o.smoothShrink, o.allFormats);
        };
        return tied(*this) < tied(other);
    }
};

// The key of the file at path with the options; nullopt when it cannot be looked at.
std::optional<SmallPictureKey> SmallPictureKeyOf(const std::string& path,
                                                 const PhotoOptions& options);

// Small pictures of photos, held in memory up to a number of bytes: the least recently used go
// first. Safe to use from several threads.
class SmallPictureCache {
public:
    static constexpr long long kDefaultBytes = 256LL * 1024 * 1024;

    explicit SmallPictureCache(long long capacityBytes = kDefaultBytes);

    // The picture kept for key when its longer side is at least longSide; a null image otherwise.
    QImage find(const SmallPictureKey& key, int longSide);
    // Keeps picture for key in place of a smaller one; a picture larger than the whole cache is
    // not kept.
    void insert(const SmallPictureKey& key, const QImage& picture);

    long long bytes() const;
    int count() const;

private:
    struct Entry {
        QImage picture;
        std::list<SmallPictureKey>::iterator use;
    };
    void dropOldest();

    long long m_capacity;
    mutable std::mutex m_mutex;
    std::map<SmallPictureKey, Entry> m_entries;
    std::list<SmallPictureKey> m_uses; // most recent first
    long long m_bytes = 0;
};

// The side of a small picture made for a longer side of at least `needed` pixels: the sizes of
// the desktop's thumbnails (128, 256, 512, 1024) up to `needed`, then `needed` itself.
int SmallPictureSide(int needed);

// Photos as small pictures: from the memory cache when it holds one large enough, else from the
// desktop's thumbnails when given, else decoded (shrunk smoothly, read with the photo options)
// and kept in memory. The desktop's thumbnails show photos upright, so they are read and written
// only for options that turn photos upright; a photo decoded is written there at the size of a
// thumbnail folder. Counts the decodes.
class SmallPictures {
public:
    explicit SmallPictures(long long capacityBytes = SmallPictureCache::kDefaultBytes,
                           std::optional<DesktopThumbnails> thumbnails = std::nullopt);

    // The photo at path with its longer side of at least longSide pixels (or its own size when
    // smaller), its shape that of width x height. Throws like a decode.
    QImage picture(const std::string& path, QSize shape, int longSide, const PhotoOptions& options);

    int decodeCount() const { return m_decodes.load(); }
    SmallPictureCache& cache() { return m_cache; }

private:
    QImage fromDesktop(const std::string& path, const SmallPictureKey& key, int longSide) const;

    SmallPictureCache m_cache;
    std::optional<DesktopThumbnails> m_thumbnails;
    std::atomic<int> m_decodes{0};
};

} // namespace morvel
