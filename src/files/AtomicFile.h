#pragma once

#include "files/SignalCleanup.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace morvel {

// A file written beside its target and moved into the target's place only by commit(), so that a
// failed write leaves any previous file untouched. Without a commit() the temporary file is removed
// when the object goes. Paths are file-system bytes. A target that is a symbolic link keeps the
// link: the file it points to is replaced. A replaced file keeps its permission bits.
//
// Where the file system allows, the new file has no name until commit() (O_TMPFILE), so that a
// process killed while writing leaves nothing. Elsewhere it is named "<target>.tmp-XXXXXXXX" (8
// lowercase hex digits) and removed on SIGINT, SIGTERM and SIGHUP once
// RemoveTemporaryFilesOnSignals() is installed. Such files older than an hour, left by a process
// that was killed outright, are removed by the next save into their folder.
//
// What the target is decides how it is written: a regular file (or a missing one) is replaced as
// above; a FIFO or a character device (a pipe's name, /dev/null, a terminal) is written as a
// stream: the file is written in the temporary folder and copied into the target at commit();
// a folder, a socket or a block device is refused by the constructor, before anything is written.
// commit() looks again: a target that has become a FIFO, a device or a folder meanwhile is never
// renamed over, and a stream target is opened without following links and must still be one.
//
// A writer that opens the file itself by its name (a print system given a file name) asks for
// TemporaryName::Always: the temporary file is then named from the start (temporaryPath()), and
// whatever is written into it by that name is what commit() syncs and puts in place.
class AtomicFile {
public:
    enum class TemporaryName {
        WhereNeeded, // a name only where the file system has no unnamed files
        Always,      // a named file from the start, for writers that need a path
    };

    // Creates the temporary file; throws PictureError "Cannot create file ..." when it cannot.
    explicit AtomicFile(const std::string& path, TemporaryName naming = TemporaryName::WhereNeeded);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Appends the bytes. false on failure; failure() then gives the reason.
    bool write(const void* data, size_t size);
    bool write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }
    // Writes the bytes at the offset from the file's start, whatever was written before; a file
    // written out of order this way is whole once every byte of it has been written.
    bool writeAt(int64_t offset, const void* data, size_t size);
    const std::string& failure() const { return m_failure; }
    // The temporary file's path in the target's folder; empty while the file has no name.
    const std::string& temporaryPath() const { return m_temporaryPath; }
    // Throws PictureError "Cannot create file "<path>". <failure()>".
    [[noreturn]] void throwFailure() const;

    // Syncs and closes the temporary file and renames it to the target. Throws PictureError.
    void commit();

private:
    bool fail(int errnoValue);
    void discard();
    bool openUnnamed(const std::string& folder);
    bool openNamed(const std::string& namePrefix);
    bool linkUnnamed();
    void commitToStream();

    std::string m_path;
    std::string m_target;
    mode_t m_targetType = 0;     // what the target was at the start (lstat's type bits); 0: missing
    bool m_stream = false;       // a FIFO or a character device, written at commit()
    std::string m_temporaryPath; // empty while the file has no name
    int m_descriptor = -1;
    RemovedOnSignal m_removedOnSignal;
    std::string m_failure;
};

// Throws PictureError "Cannot create file "<path>". <reason>" when the path names what an
// AtomicFile refuses (a folder, a socket, a block device), following links as it does; for a
// check before any work.
void CheckOutputPath(const std::string& path);

// Whether writing to path writes into a FIFO or a character device (links followed).
bool IsStreamOutput(const std::string& path);

// Puts the complete file written (a temporary file of the caller's, in the target's folder) in
// the place of path as AtomicFile::commit() does: renamed over a regular or missing file (keeping
// its permission bits), copied into a FIFO or a character device, refused for another kind. The
// written file is gone afterwards, whatever the outcome. Throws PictureError.
void PutInPlace(const std::string& written, const std::string& path);

// Whether an existing file at path (a link: the file it points to) may be replaced by the user: its
// permission bits let the user write it. A file marked read-only (0444) is kept even though the
// folder would let a new file take its place, and even for the superuser, whom the bits do not
// stop otherwise. true when there is no file.
bool MayReplaceFile(const std::string& path);

// Replaces the file's whole content with the bytes through an AtomicFile. Throws PictureError
// "Cannot create file "<path>". <reason>"; a previous file is then untouched. A file the user may
// not write (MayReplaceFile) is not replaced: the reason is then "Permission denied".
void WriteFileAtomically(const std::string& path, std::string_view bytes);

} // namespace morvel
