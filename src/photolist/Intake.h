#pragma once

#include <string>
#include <vector>

namespace morvel {

// Keeps each pending path whose extension is ".bmp", ".jpg" or ".jpeg" (any letter case) and
// that is a regular file (a FIFO, a device or a socket is refused when the header is opened)
// whose header reads as such a picture, and appends its entry to photoList, in order. Other paths
// are skipped without a word. pendingPaths is empty afterwards. Returns how many were appended.
int ProcessPendingPaths(std::vector<std::string>& pendingPaths,
                        std::vector<std::string>& photoList);

} // namespace morvel
