#pragma once

namespace morvel {

// What a photo's file says about the photo beyond its pixels (when it was taken, with which
// camera). Nothing is read yet; the record keeps the place for it.
struct PhotoMetadata {
    bool operator==(const PhotoMetadata&) const = default;
};

} // namespace morvel
