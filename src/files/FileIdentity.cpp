/*
 * Recognises a file by its device and inode numbers instead of its spelling. The constructor stats
 * the paths once and sorts the results; find() stats its argument and searches that order by
 * halving, so both must compare device first, then inode.
 */
#include "files/FileIdentity.h"

#include <algorithm>
#include <sys/stat.h>
#include <tuple>

namespace morvel {

FileIdentities::FileIdentities(const std::vector<std::string>& paths) {
    m_identities.reserve(paths.size());
    for (const std::string& path : paths) {
        struct stat status {};
        if (stat(path.c_str(), &status) == 0) {
            m_identities.push_back({status.st_dev, status.st_ino, path});
        }
    }
    // Stable: of several names for one file, the first given is the one named.
    std::stable_sort(m_identities.begin(), m_identities.end(),
                     [](const Identity& a, const Identity& b) {
                         return std::tie(a.device, a.inode) < std::tie(b.device, b.inode);
                     });
}

const std::string* FileIdentities::find(const std::string& path) const {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        return nullptr;
    }
    const auto key =
        std::make_tuple<unsigned long long, unsigned long long>(status.st_dev, status.st_ino);
    const auto found = std::lower_bound(
        m_identities.begin(), m_identities.end(), key,
        [](const Identity& a, const auto& b) { return std::tie(a.device, a.inode) < b; });
    // lower_bound gives the first entry not below the key, which may be another file: among (1,5)
    // and (1,9), key (1,7) lands on (1,9).
    if (found == m_identities.end() || found->device != status.st_dev ||
        found->inode != status.st_ino) {
        return nullptr;
    }
    // Points into m_identities, so it is valid only while this object lives.
    return &found->path;
}

} // namespace morvel
