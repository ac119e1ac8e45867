#pragma once

#include <string>
#include <vector>

namespace morvel {

// The files named by a set of paths, known by their device and inode (links followed), so that an
// output can be checked against them however it is named: "photo.jpg", "./photo.jpg", a link, a
// hard link. A path that names nothing is not among them.
class FileIdentities {
public:
    explicit FileIdentities(const std::vector<std::string>& paths);

    // The first of the paths that names the same file as path; nullptr when none does, or when
    // path names nothing.
    const std::string* find(const std::string& path) const;

private:
    struct Identity {
        unsigned long long device;
        unsigned long long inode;
        std::string path;
    };
    std::vector<Identity> m_identities; // by device and inode
};

} // namespace morvel
