#pragma once

#include "picture/PhotoOptions.h"

#include <string>
#include <vector>

namespace morvel {

// Keeps each pending path whose extension names a photo type (PictureTypeOf: ".bmp", ".jpg" or
// ".jpeg" in any letter case, and the other formats when the options take them in) and
// that is a regular file (a FIFO, a device or a socket is refused when the header is opened)
// whose header reads as such a picture, and appends its entry to photoList, in order. Other paths
// are skipped without a word. The entry holds the size ReadPictureSize gives with the options (the
// upright size when they turn photos upright). pendingPaths is empty afterwards. Returns how many
// were appended.
int ProcessPendingPaths(std::vector<std::string>& pendingPaths, std::vector<std::string>& photoList,
                        const PhotoOptions& options = {});

} // namespace morvel
