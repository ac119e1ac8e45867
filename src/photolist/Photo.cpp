/*
 * Works out the size a photo is shown at from its stored size and orientation, and writes it back
 * into a list of photos.
 */
#include "photolist/Photo.h"

#include "picture/Orientation.h"

namespace morvel {

QSize ShownSize(const Photo& photo, bool upright) {
    const QSize stored(photo.storedWidth, photo.storedHeight);
    // One side of zero or less is enough here, so a half-known size counts as unknown.
    if (stored.isEmpty()) {
        return {photo.width, photo.height};
    }
    return upright ? UprightSize(stored, photo.orientation) : stored;
}

bool SetShownSizes(std::vector<Photo>& photos, bool upright) {
    bool changed = false;
    for (Photo& photo : photos) {
        const QSize shown = ShownSize(photo, upright);
        if (shown != QSize(photo.width, photo.height)) {
            photo.width = shown.width();
            photo.height = shown.height();
            changed = true;
        }
    }
    return changed;
}

} // namespace morvel
