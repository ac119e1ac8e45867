#pragma once

#include "photolist/PhotoMetadata.h"
#include "picture/PictureFile.h"

#include <cstdint>
#include <optional>
#include <string>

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

    bool operator==(const Photo&) const = default;
};

} // namespace morvel
