/*
 * Finds a small picture of a photo in three steps, cheapest first: the memory cache, the desktop's
 * thumbnails, then a decode whose result is put into both. The key, taken from the file's status
 * and the read options, ties the steps together. The cache pairs a map with a list in order of
 * use, and one mutex guards both and the byte count.
 */
#include "gui/preview/SmallPictureCache.h"

#include "index/SheetPreview.h"
#include "picture/PictureFile.h"

#include <sys/stat.h>

#include <algorithm>

namespace morvel {

namespace {

constexpr int kThumbnailSides[] = {128, 256, 512, 1024};

long long PictureBytes(const QImage& picture) {
    return static_cast<long long>(picture.sizeInBytes());
}

} // namespace

std::optional<SmallPictureKey> SmallPictureKeyOf(const std::string& path,
                                                 const PhotoOptions& options) {
    // A path that stat cannot read has no key, and SmallPictures::picture then decodes without
    // keeping anything.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    SmallPictureKey key;
    key.device = static_cast<std::uint64_t>(status.st_dev);
    key.inode = static_cast<std::uint64_t>(status.st_ino);
    key.modifiedNs =
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec;
    key.options = options;
    return key;
}

SmallPictureCache::SmallPictureCache(long long capacityBytes) : m_capacity(capacityBytes) {}

QImage SmallPictureCache::find(const SmallPictureKey& key, int longSide) {
    const std::lock_guard lock(m_mutex);
    const auto found = m_entries.find(key);
    if (found == m_entries.end()) {
        return {};
    }
    const QImage& picture = found->second.picture;
    // A picture too small counts as a miss and keeps its place in the order of use.
    if (std::max(picture.width(), picture.height()) < longSide) {
        return {};
    }
    // Splicing moves the list node without invalidating iterators, so the entry's stored use stays
    // right.
    m_uses.splice(m_uses.begin(), m_uses, found->second.use);
    return picture;
}

void SmallPictureCache::insert(const SmallPictureKey& key, const QImage& picture) {
    const long long size = PictureBytes(picture);
    // Refused before the lookup, so a picture already kept under the key stays.
    if (picture.isNull() || size > m_capacity) {
        return;
    }
    const std::lock_guard lock(m_mutex);
    const auto found = m_entries.find(key);
    // The old entry's bytes, list node and map entry go together, or the count and the two
    // containers would disagree.
    if (found != m_entries.end()) {
        m_bytes -= PictureBytes(found->second.picture);
        m_uses.erase(found->second.use);
        m_entries.erase(found);
    }
    m_uses.push_front(key);
    m_entries.emplace(key, Entry{picture, m_uses.begin()});
    m_bytes += size;
    // With a capacity of 100 and 40 and 50 held, adding 30 makes 120; dropping the older 40 leaves
    // 80. The new picture is at the front and fits alone, so it is never the one dropped.
    while (m_bytes > m_capacity) {
        dropOldest();
    }
}

// The caller holds the mutex and at least one entry exists. The list node goes last because its
// key finds the map entry.
void SmallPictureCache::dropOldest() {
    const auto oldest = m_entries.find(m_uses.back());
    m_bytes -= PictureBytes(oldest->second.picture);
    m_entries.erase(oldest);
    m_uses.pop_back();
}

long long SmallPictureCache::bytes() const {
    const std::lock_guard lock(m_mutex);
    return m_bytes;
}

int SmallPictureCache::count() const {
    const std::lock_guard lock(m_mutex);
    return int(m_entries.size());
}

// A need of 200 gives 256, and 2000, above the largest size, gives 2000.
int SmallPictureSide(int needed) {
    for (const int side : kThumbnailSides) {
        if (side >= needed) {
            return side;
        }
    }
    return needed;
}

SmallPictures::SmallPictures(long long capacityBytes, std::optional<DesktopThumbnails> thumbnails)
    : m_cache(capacityBytes), m_thumbnails(std::move(thumbnails)) {}

QImage SmallPictures::fromDesktop(const std::string& path, const SmallPictureKey& key,
                                  int longSide) const {
    // Only absolute paths are looked up, and the time is passed in whole seconds.
    if (!m_thumbnails || !key.options.autoOrient || path.empty() || path[0] != '/') {
        return {};
    }
    return m_thumbnails->find(path, key.modifiedNs / 1000000000LL, longSide);
}

QImage SmallPictures::picture(const std::string& path, QSize shape, int longSide,
                              const PhotoOptions& options) {
    const std::optional<SmallPictureKey> key = SmallPictureKeyOf(path, options);
    if (key) {
        // A photo of 100 x 80 asked for at 256 wants only 100; otherwise its full-size picture
        // would miss on every call.
        const int wanted = std::min(longSide, std::max(shape.width(), shape.height()));
        QImage kept = m_cache.find(*key, wanted);
        if (kept.isNull()) {
            kept = fromDesktop(path, *key, wanted);
            if (!kept.isNull()) {
                m_cache.insert(*key, kept);
            }
        }
        if (!kept.isNull()) {
            return kept;
        }
    }
    const int side = SmallPictureSide(longSide);
    // At least one pixel each way, so that an empty shape still gives a size to fit.
    const QSize size = FitSize(shape.expandedTo(QSize(1, 1)), QSize(side, side));
    // Only the decode gets the changed copy; the key holds the caller's options, which the next
    // lookup uses too.
    PhotoOptions smooth = options;
    smooth.smoothShrink = true;
    // Counted before loading, so a decode that throws counts as well.
    ++m_decodes;
    QImage picture = LoadPictureSampled(path, size.width(), size.height(), smooth);
    if (key) {
        m_cache.insert(*key, picture);
        if (m_thumbnails && options.autoOrient && !path.empty() && path[0] == '/') {
            m_thumbnails->store(path, key->modifiedNs / 1000000000LL, picture);
        }
    }
    return picture;
}

} // namespace morvel
