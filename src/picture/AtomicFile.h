#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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
    bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    const std::string& Failure() const { return failure_; }
    // Throws PictureError "Cannot create file "<path>". <Failure()>".
    [[noreturn]] void ThrowFailure() const;

    // Syncs and closes the temporary file and renames it to the target. Throws PictureError.
    void Commit();

private:
    bool Fail(int errnoValue);
    void Discard();

    std::string path_;
    std::string target_;
    std::string temporaryPath_;
    int descriptor_ = -1;
    std::string failure_;
};

// Replaces the file's whole content with the bytes through an AtomicFile. Throws PictureError
// "Cannot create file "<path>". <reason>"; a previous file is then untouched.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

} // namespace morvel
