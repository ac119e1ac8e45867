/*
 * Sorts the pending paths into photos and left-out paths by extension and header alone. Each path
 * passes the type check, then the header read, then the size check; the first one that fails
 * decides its reason. The caller's vector is consumed however the function ends, because a scope
 * guard clears it.
 */
#include "photolist/Intake.h"

#include "picture/PictureFile.h"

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

// A nonzero openErrno means the file never opened, so the errno replaces the reader's text;
// otherwise errnoValue stays 0 and the text becomes the detail.
LeftOut LeftOutFor(const std::string& path, PictureType type, const HeaderRefusal& refusal) {
    LeftOut leftOut{path, LeftOutReason::Unreadable, type, 0, refusal.reason};
    if (refusal.openErrno != 0) {
        leftOut.reason = LeftOutReason::CannotOpen;
        leftOut.errnoValue = refusal.openErrno;
        leftOut.detail.clear();
    }
    return leftOut;
}

} // namespace

IntakeResult ProcessPendingPaths(std::vector<std::string>& pendingPaths,
                                 const PhotoOptions& options) {
    // Must outlive the loop, which holds references into pendingPaths; the results keep their own
    // copies of the path.
    const PendingPathsClearer clearer(pendingPaths);
    IntakeResult result;
    for (const std::string& path : pendingPaths) {
        const PictureType type = PictureTypeOf(path, options);
        if (type == PictureType::None) {
            result.leftOut.push_back({path, LeftOutReason::NotAPhotoType, type, 0, {}});
            continue;
        }
        const HeaderRead read = ReadPhotoHeader(path, options);
        if (!read.header) {
            result.leftOut.push_back(LeftOutFor(path, type, read.refusal));
            continue;
        }
        const QSize size = read.header->size;
        // A header can read well and still give an empty size; such a path is left out with no
        // detail.
        if (size.width() < 1 || size.height() < 1) {
            result.leftOut.push_back({path, LeftOutReason::Unreadable, type, 0, {}});
            continue;
        }
        const QSize stored = read.header->storedSize;
        result.photos.push_back({path, size.width(), size.height(), read.header->fileBytes, type,
                                 std::nullopt, stored.width(), stored.height(),
                                 read.header->orientation});
    }
    return result;
}

} // namespace morvel
