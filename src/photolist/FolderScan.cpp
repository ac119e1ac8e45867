#include "photolist/FolderScan.h"

#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace morvel {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

struct FolderEntry {
    std::string name;
    bool isFolder = false;
};

// One folder of the walk: its entries, read in full when the folder is opened, and how far the
// walk has got through them. The folder is closed again before its subfolders are opened, so a
// deep tree never holds more than one open folder.
struct FolderListing {
    std::string folder;
    std::vector<FolderEntry> entries;
    std::size_t next = 0;
};

bool IsDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Follows links: a link to a folder counts as a folder. A broken link is not a folder.
bool StatSaysFolder(DIR* dir, const char* name) {
    struct stat info {};
    return fstatat(dirfd(dir), name, &info, 0) == 0 && S_ISDIR(info.st_mode);
}

// The directory entry's type answers without a stat call for everything but links and file
// systems that do not report types.
bool IsFolderEntry(DIR* dir, const dirent& entry) {
#ifdef _DIRENT_HAVE_D_TYPE
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) {
        return entry.d_type == DT_DIR;
    }
#endif
    return StatSaysFolder(dir, entry.d_name);
}

// Claims the open folder for this walk; false when it was walked before.
bool MarkVisited(DIR* dir, VisitedFolders& visited) {
    struct stat info {};
    if (fstat(dirfd(dir), &info) != 0) {
        return false;
    }
    return visited.insert({info.st_dev, info.st_ino}).second;
}

// Lists one folder in the order the file system returns its entries, without "." and "..".
// Nothing when the folder cannot be opened or was walked already.
std::optional<FolderListing> ListFolder(const std::string& folder, VisitedFolders& visited) {
    const DirHandle dir(opendir(folder.c_str()));
    if (!dir || !MarkVisited(dir.get(), visited)) {
        return std::nullopt;
    }
    FolderListing listing{folder, {}, 0};
    while (const dirent* entry = readdir(dir.get())) {
        if (!IsDotOrDotDot(entry->d_name)) {
            listing.entries.push_back({entry->d_name, IsFolderEntry(dir.get(), *entry)});
        }
    }
    return listing;
}

std::string WithTrailingSlash(const std::string& folder) {
    if (folder.empty() || folder.back() == '/') {
        return folder;
    }
    return folder + '/';
}

} // namespace

// Depth first with an explicit stack instead of recursion, so that the depth of the tree is
// limited by memory, not by the call stack.
void ScanFolder(const std::string& folder, std::vector<std::string>& pendingPaths,
                VisitedFolders& visited) {
    std::vector<FolderListing> stack;
    if (auto top = ListFolder(WithTrailingSlash(folder), visited)) {
        stack.push_back(std::move(*top));
    }
    while (!stack.empty()) {
        FolderListing& current = stack.back();
        if (current.next == current.entries.size()) {
            stack.pop_back();
            continue;
        }
        const FolderEntry& entry = current.entries[current.next++];
        std::string path = current.folder + entry.name;
        if (!entry.isFolder) {
            pendingPaths.push_back(std::move(path));
        } else if (auto sub = ListFolder(path + '/', visited)) {
            stack.push_back(std::move(*sub)); // invalidates current and entry
        }
    }
}

void ScanFolder(const std::string& folder, std::vector<std::string>& pendingPaths) {
    VisitedFolders visited;
    ScanFolder(folder, pendingPaths, visited);
}

} // namespace morvel
