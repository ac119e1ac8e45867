#pragma once

#include <string>
#include <vector>

namespace morvel {

// Walks a folder tree depth first, in the order the file system returns entries, and appends
// folder + name for every entry that is not a folder (hidden ones included, whatever the
// extension). A subfolder is walked where it is met. A folder that cannot be listed adds nothing.
// A folder reached again through a link (same device and inode) is walked once.
// folder ends with "/".
void ScanFolder(const std::string& folder, std::vector<std::string>& pendingPaths);

} // namespace morvel
