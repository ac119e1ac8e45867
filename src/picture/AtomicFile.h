#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace morvel {

// A file written beside its target and moved into the target's place only by commit(), so that a
// failed write leaves any previous file untouched. Without a commit() the temporary file is removed
// when the object goes. Paths are file-system bytes. A target that is a symbolic link keeps the
// link: the file it points to is replaced. A replaced file keeps its permission bits.
class AtomicFile {
public:
    // Creates the temporary file; throws PictureError "Cannot create file ..." when it cannot.
    explicit AtomicFile(const std::string& path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Appends the bytes. false on failure; failure() then gives the reason.
    bool write(const void* data, size_t size);
    bool write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }
    const std::string& failure() const { return m_failure; }
    // Throws PictureError "Cannot create file "<path>". <failure()>".
    [[noreturn]] void throwFailure() const;

    // Syncs and closes the temporary file and renames it to the target. Throws PictureError.
    void commit();

private:
    bool fail(int errnoValue);
    void discard();

    std::string m_path;
    std::string m_target;
    std::string m_temporaryPath;
    int m_descriptor = -1;
    std::string m_failure;
};

// Replaces the file's whole content with the bytes through an AtomicFile. Throws PictureError
// "Cannot create file "<path>". <reason>"; a previous file is then untouched.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

} // namespace morvel
