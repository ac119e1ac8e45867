#pragma once

#include "photolist/LeftOut.h"
#include "photolist/Photo.h"
#include "picture/PhotoOptions.h"

#include <string>
#include <vector>

namespace morvel {

// What one intake made of its pending paths, both in the order of the paths.
struct IntakeResult {
    std::vector<Photo> photos;
    std::vector<LeftOut> leftOut;
};

// Takes in each pending path whose extension names a photo type (PictureTypeOf: ".bmp", ".jpg"
// or ".jpeg" in any letter case, and the other formats when the options take them in) and that
// is a regular file (a FIFO, a device or a socket is refused when the header is opened) whose
// header reads as such a picture, in order. Every other path is left out with the reason found
// on the way (a path of no photo type without opening it); the caller decides whether to say it.
// Each file is opened once and no pixel decoded. A photo holds the size ReadPhotoHeader gives
// with the options (the upright size when they turn photos upright). pendingPaths is empty
// afterwards, also when intake ends by an exception.
IntakeResult ProcessPendingPaths(std::vector<std::string>& pendingPaths,
                                 const PhotoOptions& options = {});

} // namespace morvel
