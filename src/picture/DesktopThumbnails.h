#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

namespace morvel {

// The thumbnails the desktop's file managers share (freedesktop.org's shared thumbnails):
// PNG files under <cache>/thumbnails/{normal,large,x-large,xx-large} (128, 256, 512 and 1024
// pixels on the longer side), each named by the MD5 of its photo's file URI and carrying the URI
// and the photo's modification time (Thumb::URI, Thumb::MTime).
class DesktopThumbnails {
public:
    // The thumbnails under folder (…/thumbnails).
    explicit DesktopThumbnails(std::string folder);
    // The desktop's folder: $XDG_CACHE_HOME/thumbnails, else ~/.cache/thumbnails.
    static DesktopThumbnails ofDesktop();

    const std::string& folder() const { return m_folder; }

    // "file://" and the absolute path, percent-encoded.
    static QByteArray uriOf(const std::string& absolutePath);
    // The thumbnail's file for the photo in the size folder that holds longSide pixels.
    std::string thumbnailPath(const std::string& absolutePath, int longSide) const;

    // The smallest thumbnail of the photo, from the size folders that hold at least longSide
    // pixels, that is current (its URI the photo's, its modification time the photo's) and at
    // least longSide pixels on its longer side; a null image when there is none. A thumbnail over
    // 1024 pixels a side, or one that cannot be read, is passed over.
    QImage find(const std::string& absolutePath, int64_t modifiedSeconds, int longSide) const;

    // Writes picture (shrunk to fit the size folder's side when larger) as the photo's thumbnail
    // in the smallest size folder whose side is at least its longer side. Written beside the
    // final file, readable by the user alone (0600), then renamed into place; folders are made
    // 0700. Nothing is written for a photo under the thumbnails folder itself, for one the user
    // cannot read, or when the folder cannot be written. Returns whether it was written.
    bool store(const std::string& absolutePath, int64_t modifiedSeconds,
               const QImage& picture) const;

    // The size folder's side for a longer side: 128, 256, 512 or 1024; 0 beyond 1024.
    static int sideFor(int longSide);

private:
    std::string m_folder;
};

// A thumbnail file as a PNG with the two keys, or nullopt when it is not one (for readers of
// untrusted files: the size is checked before any pixel is decoded).
struct ThumbnailFile {
    QImage picture;
    QString uri;
    QString modified;
};
std::optional<ThumbnailFile> ReadThumbnailFile(const QByteArray& bytes);

} // namespace morvel
