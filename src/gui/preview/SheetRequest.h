#pragma once

#include "index/SheetParameters.h"
#include "photolist/Photo.h"

#include <vector>

namespace morvel {

// What a sheet is made of: the parameters (the JPEG quality aside) and the photo list.
struct SheetRequest {
    SheetParameters parameters;
    std::vector<Photo> photos;
};

} // namespace morvel
