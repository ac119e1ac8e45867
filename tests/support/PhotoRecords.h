#pragma once

#include "photolist/Photo.h"
#include "picture/PictureFile.h"

#include <string>
#include <vector>

namespace morvel::test {

// A photo record as intake would make it for a file of that size, without the file: the type its
// extension names, no file size.
inline Photo PhotoRecord(const std::string& path, int width, int height) {
    Photo photo;
    photo.path = path;
    photo.width = width;
    photo.height = height;
    photo.type = PictureTypeOf(path);
    return photo;
}

// Records of the paths, each 1 x 1, for what reads only paths (the list file).
inline std::vector<Photo> PhotoRecordsAt(const std::vector<std::string>& paths) {
    std::vector<Photo> photos;
    photos.reserve(paths.size());
    for (const std::string& path : paths) {
        photos.push_back(PhotoRecord(path, 1, 1));
    }
    return photos;
}

} // namespace morvel::test
