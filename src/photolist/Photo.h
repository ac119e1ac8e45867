#pragma once

#include "photolist/PhotoMetadata.h"
#include "picture/PictureFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace morvel {

// One photo of the list, as intake found it.
struct Photo {
    // The file system's bytes, kept unchanged from intake to file access.
    std::string path;
    // The pixel size as the sheet shows it: the upright size when the photo options turned photos
    // upright at intake.
    int width = 0;
    int height = 0;
    // The file's size when it was taken in. Captions read the size anew when the sheet is made.
    int64_t fileBytes = 0;
    // The type its extension names.
    PictureType type = PictureType::None;
    // Empty until something reads it.
    std::optional<PhotoMetadata> metadata;
    // The pixel size as the file stores it (0 x 0: not known, the size as shown stays) and the
    // EXIF orientation the photo carries (1: upright), from intake whatever the options said, so
    // that the size as shown can follow the upright option when it changes (ShownSize).
    int storedWidth = 0;
    int storedHeight = 0;
    int orientation = 1;

    bool operator==(const Photo&) const = default;
};

// The size a photo shows, turned upright or not: its stored size, turned by its orientation when
// upright; the size it has when its stored size is not known.
QSize ShownSize(const Photo& photo, bool upright);

// Gives every photo the size ShownSize gives it; true when any size changed.
bool SetShownSizes(std::vector<Photo>& photos, bool upright);

} // namespace morvel
