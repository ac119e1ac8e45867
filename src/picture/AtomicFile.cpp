/*
 * Writes a file under a temporary name and puts it in place with one rename, so readers of the
 * target see either the old content or the whole new one. The constructor settles the target and
 * creates the temporary file, write appends to it, and commit syncs, closes and renames. The
 * descriptor doubles as state: while it is not negative, the destructor still has a temporary file
 * to remove.
 */
#include "picture/AtomicFile.h"

#include "picture/PictureError.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace morvel {
namespace {

constexpr int kNameAttempts = 100;

std::string ErrnoText(int errnoValue) {
    return std::error_code(errnoValue, std::generic_category()).message();
}

// The file that writing to path really replaces: the end of a chain of symbolic links.
std::string ResolveTarget(const std::string& path) {
    char resolved[PATH_MAX];
    struct stat status {};
    // lstat looks at the link itself where stat would follow it. A plain or not yet existing path
    // comes back as given.
    if (lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode) &&
        realpath(path.c_str(), resolved) != nullptr) {
        return resolved;
    }
    return path;
}

std::string RandomSuffix() {
    static thread_local std::mt19937 generator{std::random_device{}()};
    char text[16];
    std::snprintf(text, sizeof text, "%08x", unsigned(generator()));
    return text;
}

} // namespace

AtomicFile::AtomicFile(const std::string& path) : m_path(path), m_target(ResolveTarget(path)) {
    // Created with 0666 so that the process's umask applies as for any new file.
    for (int attempt = 0; attempt < kNameAttempts && m_descriptor < 0; ++attempt) {
        // Kept in the target's own directory, because rename cannot move a file between file
        // systems.
        m_temporaryPath = m_target + ".tmp-" + RandomSuffix();
        m_descriptor = open(m_temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name already taken is worth another try with a new suffix; other errors end the
        // loop.
        if (m_descriptor < 0 && errno != EEXIST) {
            break;
        }
    }
    if (m_descriptor < 0) {
        fail(errno);
        throwFailure();
    }
    struct stat existing {};
    if (stat(m_target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        fchmod(m_descriptor, existing.st_mode & 07777);
    }
}

AtomicFile::~AtomicFile() {
    discard();
}

bool AtomicFile::fail(int errnoValue) {
    m_failure = ErrnoText(errnoValue);
    return false;
}

void AtomicFile::throwFailure() const {
    throw PictureError("Cannot create file \"" + m_path + "\". " + m_failure);
}

void AtomicFile::discard() {
    if (m_descriptor >= 0) {
        close(m_descriptor);
        m_descriptor = -1;
        unlink(m_temporaryPath.c_str());
    }
}

bool AtomicFile::write(const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(m_descriptor, bytes, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // A write of zero bytes sets no errno, so it is reported as a full disk.
            return fail(written < 0 ? errno : ENOSPC);
        }
        bytes += written;
        size -= size_t(written);
    }
    return true;
}

void AtomicFile::commit() {
    const bool synced = fsync(m_descriptor) == 0 || fail(errno);
    const int descriptor = m_descriptor;
    // Cleared before closing, so that the destructor cannot close the same number again, whatever
    // close returns.
    m_descriptor = -1;
    const bool closed = close(descriptor) == 0 || fail(errno);
    if (synced && closed && rename(m_temporaryPath.c_str(), m_target.c_str()) == 0) {
        return;
    }
    // Still empty means that sync and close succeeded, so errno is the one rename set.
    if (m_failure.empty()) {
        fail(errno);
    }
    unlink(m_temporaryPath.c_str());
    throwFailure();
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    AtomicFile file(path);
    if (!file.write(bytes)) {
        file.throwFailure();
    }
    file.commit();
}

} // namespace morvel
