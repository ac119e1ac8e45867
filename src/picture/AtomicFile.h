#pragma once

#include <cstddef>
#include <string>

namespace morvel {

// A file written beside its target and moved into the target's place only by Commit, so that a
// failed write leaves any previous file untouched. Without a Commit the temporary file is removed
// when the object goes. Paths are file-system bytes. A target that is a symbolic link keeps the
// link: the file it points to is replaced. A replaced file keeps its permission bits.
class AtomicFile {
public:
    // Creates the temporary file; throws PictureError "Cannot create file ..." when it cannot.
    explicit AtomicFile(const std::string& path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Appends the bytes. false on failure; Failure() then gives the reason.
    bool Write(const void* data, size_t size);
    const std::string& Failure() const { return failure_; }

    // Syncs and closes the temporary file and renames it to the target. Throws PictureError.
    void Commit();

private:
    bool Fail(int errnoValue);
    [[noreturn]] void ThrowFailure() const;
    void Discard();

    std::string path_;
    std::string target_;
    std::string temporaryPath_;
    int descriptor_ = -1;
    std::string failure_;
};

} // namespace morvel
