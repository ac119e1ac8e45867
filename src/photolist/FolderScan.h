#pragma once

#include <set>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace morvel {

// A folder as the file system knows it: device and inode, the same whichever link leads to it.
using FolderIdentity = std::pair<dev_t, ino_t>;
using VisitedFolders = std::set<FolderIdentity>;

// Walks a folder tree depth first, in the order the file system returns entries, and appends
// folder + name for every entry that is not a folder (hidden ones included, whatever the
// extension). A subfolder is walked where it is met. A folder that cannot be listed adds nothing.
// A folder reached again through a link (same device and inode) is walked once.
// folder ends with "/" (one is added when a non-empty folder lacks it).
void ScanFolder(const std::string& folder, std::vector<std::string>& pendingPaths);

// The same walk, skipping every folder already in visited and adding each folder it walks, so
// that several walks can share one memory of the folders seen.
void ScanFolder(const std::string& folder, std::vector<std::string>& pendingPaths,
                VisitedFolders& visited);

} // namespace morvel
