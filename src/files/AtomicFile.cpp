#include "files/AtomicFile.h"

#include "files/PictureError.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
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

constexpr int kMostLinks = 40; // as the kernel's own limit on links in a path

// The kernel's protected-symlink rule: in a sticky folder anyone may write to (like /tmp), a link
// is followed only when it belongs to the user or to the folder's owner; otherwise a link planted
// by another user could send the write onto any file the user may write.
void CheckLinkMayBeFollowed(const std::string& path, const std::string& link,
                            const struct stat& linkStatus) {
    struct stat folder {};
    const size_t slash = link.rfind('/');
    const std::string folderPath =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : link.substr(0, slash));
    if (stat(folderPath.c_str(), &folder) != 0) {
        return;
    }
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    if (shared && linkStatus.st_uid != geteuid() && linkStatus.st_uid != folder.st_uid) {
        throw PictureError("Cannot create file \"" + path + "\". \"" + link +
                           "\" is a symbolic link owned by another user in a shared folder "
                           "with the sticky bit; it is not followed");
    }
}

// Walks the chain of links from path, checking each by the rule above.
void CheckLinkChain(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop < kMostLinks; ++hop) {
        struct stat status {};
        if (lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return;
        }
        CheckLinkMayBeFollowed(path, current, status);
        char text[PATH_MAX];
        const ssize_t length = readlink(current.c_str(), text, sizeof text - 1);
        if (length <= 0) {
            return;
        }
        const std::string destination(text, static_cast<size_t>(length));
        const size_t slash = current.rfind('/');
        current = destination[0] == '/' || slash == std::string::npos
                      ? destination
                      : current.substr(0, slash + 1) + destination;
    }
}

// The file that writing to path really replaces: the end of a chain of symbolic links.
std::string ResolveTarget(const std::string& path) {
    CheckLinkChain(path);
    char resolved[PATH_MAX];
    struct stat status {};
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

constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr size_t kSuffixLength = 8;
// A temporary file this old is the leftover of a process that was killed while saving.
constexpr time_t kLeftoverAge = 60 * 60;

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// "<name>.tmp-" and 8 lowercase hex digits: the names this class gives its temporary files.
bool IsTemporaryName(std::string_view name) {
    const size_t tail = kTemporaryMark.size() + kSuffixLength;
    if (name.size() <= tail ||
        name.substr(name.size() - tail, kTemporaryMark.size()) != kTemporaryMark) {
        return false;
    }
    for (const char c : name.substr(name.size() - kSuffixLength)) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

// Removes this user's temporary files in the folder that are older than a save can take.
void RemoveLeftovers(const std::string& folder) {
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(folder.c_str()), closedir);
    if (!directory) {
        return;
    }
    const time_t now = time(nullptr);
    while (const dirent* entry = readdir(directory.get())) {
        struct stat status {};
        if (!IsTemporaryName(entry->d_name) ||
            fstatat(dirfd(directory.get()), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        if (S_ISREG(status.st_mode) && status.st_uid == geteuid() &&
            now - status.st_mtime > kLeftoverAge) {
            unlinkat(dirfd(directory.get()), entry->d_name, 0);
        }
    }
}

// The named temporary files to remove when a signal ends the process. Only lock-free atomics and
// fixed buffers, so that the handler may read it.
constexpr int kSignalSlots = 32;
enum SlotState : int { SlotFree, SlotClaimed, SlotReady };

struct SignalSlot {
    std::atomic<int> state{SlotFree};
    char path[PATH_MAX]{};
};

SignalSlot g_signalSlots[kSignalSlots];

int RegisterForSignals(const std::string& path) {
    if (path.size() >= PATH_MAX) {
        return -1;
    }
    for (int i = 0; i < kSignalSlots; ++i) {
        int expected = SlotFree;
        if (g_signalSlots[i].state.compare_exchange_strong(expected, SlotClaimed)) {
            std::memcpy(g_signalSlots[i].path, path.c_str(), path.size() + 1);
            g_signalSlots[i].state.store(SlotReady);
            return i;
        }
    }
    return -1;
}

void UnregisterForSignals(int& slot) {
    if (slot >= 0) {
        g_signalSlots[slot].state.store(SlotFree);
        slot = -1;
    }
}

extern "C" void RemoveTemporaryFilesAndEnd(int signalNumber) {
    const int savedErrno = errno;
    for (SignalSlot& slot : g_signalSlots) {
        if (slot.state.load() == SlotReady) {
            unlink(slot.path);
        }
    }
    errno = savedErrno;
    // The handler was installed with SA_RESETHAND: the signal now does what it does by default.
    raise(signalNumber);
}

static_assert(std::atomic<int>::is_always_lock_free);

} // namespace

void RemoveTemporaryFilesOnSignals() {
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous {};
        sigaction(signalNumber, nullptr, &previous);
        if (previous.sa_handler == SIG_IGN) {
            continue; // ignored on purpose (nohup): stays ignored
        }
        struct sigaction action {};
        action.sa_handler = RemoveTemporaryFilesAndEnd;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(signalNumber, &action, nullptr);
    }
}

AtomicFile::AtomicFile(const std::string& path, TemporaryName naming)
    : m_path(path), m_target(ResolveTarget(path)) {
    RemoveLeftovers(FolderOf(m_target));
    const bool opened =
        naming == TemporaryName::Always ? openNamed() : openUnnamed() || openNamed();
    if (!opened) {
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

// A file with no name in the target's folder; it gets one only in commit(). Needs the kernel's
// O_TMPFILE, a file system that has it, and /proc to give the file a name.
bool AtomicFile::openUnnamed() {
#ifdef O_TMPFILE
    if (access("/proc/self/fd", X_OK) != 0) {
        return false;
    }
    // Created with 0666 so that the process's umask applies as for any new file.
    m_descriptor = open(FolderOf(m_target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    return m_descriptor >= 0;
#else
    return false;
#endif
}

bool AtomicFile::openNamed() {
    for (int attempt = 0; attempt < kNameAttempts && m_descriptor < 0; ++attempt) {
        m_temporaryPath = m_target + std::string(kTemporaryMark) + RandomSuffix();
        m_descriptor = open(m_temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_descriptor < 0 && errno != EEXIST) {
            break;
        }
    }
    if (m_descriptor < 0) {
        m_temporaryPath.clear();
        return false;
    }
    m_signalSlot = RegisterForSignals(m_temporaryPath);
    return true;
}

// Names the unnamed file beside its target, to be renamed over it: linkat cannot replace a file.
bool AtomicFile::linkUnnamed() {
    const std::string procPath = "/proc/self/fd/" + std::to_string(m_descriptor);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = m_target + std::string(kTemporaryMark) + RandomSuffix();
        if (linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            m_temporaryPath = name;
            return true;
        }
        if (errno != EEXIST) {
            return fail(errno);
        }
    }
    return fail(EEXIST);
}

void AtomicFile::discard() {
    if (m_descriptor >= 0) {
        close(m_descriptor);
        m_descriptor = -1;
        if (!m_temporaryPath.empty()) {
            unlink(m_temporaryPath.c_str());
        }
    }
    UnregisterForSignals(m_signalSlot);
}

bool AtomicFile::write(const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(m_descriptor, bytes, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return fail(written < 0 ? errno : ENOSPC);
        }
        bytes += written;
        size -= size_t(written);
    }
    return true;
}

bool AtomicFile::writeAt(int64_t offset, const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::pwrite(m_descriptor, bytes, size, off_t(offset));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return fail(written < 0 ? errno : ENOSPC);
        }
        bytes += written;
        offset += written;
        size -= size_t(written);
    }
    return true;
}

void AtomicFile::commit() {
    bool written = fsync(m_descriptor) == 0 || fail(errno);
    if (written && m_temporaryPath.empty()) {
        written = linkUnnamed();
    }
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    const bool closed = close(descriptor) == 0 || fail(errno);
    if (written && closed && rename(m_temporaryPath.c_str(), m_target.c_str()) == 0) {
        UnregisterForSignals(m_signalSlot);
        return;
    }
    if (m_failure.empty()) {
        fail(errno);
    }
    if (!m_temporaryPath.empty()) {
        unlink(m_temporaryPath.c_str());
    }
    UnregisterForSignals(m_signalSlot);
    throwFailure();
}

bool MayReplaceFile(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return true; // nothing there to keep, or not a file: the write itself says what fails
    }
    if (geteuid() != 0) {
        return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 || errno != EACCES;
    }
    // The superuser may write any file; the file's own bits are what the user set.
    if (status.st_uid == geteuid()) {
        return (status.st_mode & S_IWUSR) != 0;
    }
    if (status.st_gid == getegid()) {
        return (status.st_mode & S_IWGRP) != 0;
    }
    return (status.st_mode & S_IWOTH) != 0;
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    if (!MayReplaceFile(path)) {
        throw PictureError("Cannot create file \"" + path + "\". " + ErrnoText(EACCES));
    }
    AtomicFile file(path);
    if (!file.write(bytes)) {
        file.throwFailure();
    }
    file.commit();
}

} // namespace morvel
