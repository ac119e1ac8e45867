#include "photolist/Intake.h"

#include "photolist/PhotoEntry.h"
#include "picture/PictureFile.h"

#include <algorithm>
#include <array>

namespace morvel {

namespace {

// Empties the pending paths when intake ends, also when it ends by an exception.
class PendingPathsClearer {
public:
    explicit PendingPathsClearer(std::vector<std::string>& paths) : m_paths(paths) {}
    ~PendingPathsClearer() { m_paths.clear(); }
    PendingPathsClearer(const PendingPathsClearer&) = delete;
    PendingPathsClearer& operator=(const PendingPathsClearer&) = delete;

private:
    std::vector<std::string>& m_paths;
};

} // namespace

int ProcessPendingPaths(std::vector<std::string>& pendingPaths, std::vector<std::string>& photoList,
                        const PhotoOptions& options) {
    const PendingPathsClearer clearer(pendingPaths);
    int appended = 0;
    for (const std::string& path : pendingPaths) {
        if (PictureTypeOf(path, options) == PictureType::None) {
            continue;
        }
        const auto size = ReadPictureSize(path, options);
        if (!size || size->width() < 1 || size->height() < 1) {
            continue;
        }
        photoList.push_back(MakePhotoEntry(path, size->width(), size->height()));
        ++appended;
    }
    return appended;
}

} // namespace morvel
