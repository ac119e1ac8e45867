#pragma once

#include "index/IndexParameters.h"
#include "photolist/Photo.h"

#include <vector>

namespace morvel {

// What a sheet is made of: the parameters (the JPEG quality aside) and the photo list.
struct SheetRequest {
    IndexParameters parameters;
    std::vector<Photo> photos;
};

} // namespace morvel
