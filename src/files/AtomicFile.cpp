#include "files/AtomicFile.h"

#include "files/FileDescriptor.h"
#include "files/PictureError.h"

#include <cerrno>
#include <climits>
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

std::string TemporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && folder[0] == '/' ? folder : "/tmp";
}

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The type bits of what is at the path itself (a link is not followed); 0 when nothing is.
mode_t TypeAt(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

// What writing to the target meets: lstat's type, except for a link that ResolveTarget could not
// resolve and that still leads somewhere (/dev/stdout to a pipe): the type of what it leads to.
mode_t TargetTypeAt(const std::string& target) {
    const mode_t type = TypeAt(target);
    struct stat followed {};
    if (type == S_IFLNK && stat(target.c_str(), &followed) == 0) {
        return followed.st_mode & S_IFMT;
    }
    return type;
}

bool IsStream(mode_t type) {
    return type == S_IFIFO || type == S_IFCHR;
}

// Why a file of this type is never written, or an empty text for a regular file, a FIFO, a
// character device, a link (one that leads nowhere: it is replaced) and a missing file.
std::string RefusalOfType(mode_t type) {
    switch (type) {
    case S_IFDIR:
        return ErrnoText(EISDIR);
    case S_IFSOCK:
        return "It is a socket: only a regular file, a FIFO or a character device is written";
    case S_IFBLK:
        return "It is a block device: only a regular file, a FIFO or a character device is "
               "written";
    case 0:
    case S_IFREG:
    case S_IFIFO:
    case S_IFCHR:
    case S_IFLNK:
        return {};
    default:
        return "It is not a regular file, a FIFO or a character device";
    }
}

[[noreturn]] void ThrowCannotCreate(const std::string& path, const std::string& reason) {
    throw PictureError("Cannot create file \"" + path + "\". " + reason);
}

// Copies the whole file open as source, from its start, into the FIFO or character device at
// target. The target is opened without creating anything, and without following a link unless
// it is one (/dev/stdout); once open it must still be a FIFO or a character device. Returns 0 or
// the errno of the failure; a target of another kind gives -1.
int CopyIntoStream(int source, const std::string& target) {
    const int noFollow = TypeAt(target) == S_IFLNK ? 0 : O_NOFOLLOW;
    const FileDescriptor out(open(target.c_str(), O_WRONLY | noFollow | O_NOCTTY | O_CLOEXEC));
    if (out.get() < 0) {
        return errno;
    }
    struct stat status {};
    if (fstat(out.get(), &status) != 0) {
        return errno;
    }
    if (!IsStream(status.st_mode & S_IFMT)) {
        return -1;
    }
    char buffer[64 * 1024];
    for (off_t offset = 0;;) {
        const ssize_t got = pread(source, buffer, sizeof buffer, offset);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return errno;
        }
        if (got == 0) {
            return 0;
        }
        offset += got;
        for (const char* data = buffer; data < buffer + got;) {
            const ssize_t written = write(out.get(), data, size_t(buffer + got - data));
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                return written < 0 ? errno : ENOSPC;
            }
            data += written;
        }
    }
}

constexpr std::string_view kChangedKind =
    "It changed into a file of another kind while it was written";

} // namespace

void CheckOutputPath(const std::string& path) {
    const std::string target = ResolveTarget(path);
    const std::string refusal = RefusalOfType(TargetTypeAt(target));
    if (!refusal.empty()) {
        ThrowCannotCreate(path, refusal);
    }
}

bool IsStreamOutput(const std::string& path) {
    return IsStream(TargetTypeAt(ResolveTarget(path)));
}

void PutInPlace(const std::string& written, const std::string& path) {
    const std::string target = ResolveTarget(path);
    const mode_t type = TargetTypeAt(target);
    const std::string refusal = RefusalOfType(type);
    if (!refusal.empty()) {
        ThrowCannotCreate(path, refusal);
    }
    if (IsStream(type)) {
        const FileDescriptor source(open(written.c_str(), O_RDONLY | O_CLOEXEC));
        const int failure = source.get() < 0 ? errno : CopyIntoStream(source.get(), target);
        unlink(written.c_str());
        if (failure != 0) {
            ThrowCannotCreate(path, failure < 0 ? std::string(kChangedKind) : ErrnoText(failure));
        }
        return;
    }
    struct stat existing {};
    if (type == S_IFREG && stat(target.c_str(), &existing) == 0) {
        chmod(written.c_str(), existing.st_mode & 07777);
    }
    if (rename(written.c_str(), target.c_str()) == 0) {
        return;
    }
    const int failure = errno;
    if (failure != EXDEV) {
        unlink(written.c_str());
        ThrowCannotCreate(path, ErrnoText(failure));
    }
    // The target lies on another file system (a link leads there): its bytes are copied.
    AtomicFile file(path);
    const std::string bytes = [&] {
        std::string content;
        const FileDescriptor source(open(written.c_str(), O_RDONLY | O_CLOEXEC));
        char buffer[64 * 1024];
        for (ssize_t got = 0;
             source.get() >= 0 && (got = read(source.get(), buffer, sizeof buffer)) > 0;) {
            content.append(buffer, size_t(got));
        }
        return content;
    }();
    unlink(written.c_str());
    if (!file.write(bytes)) {
        file.throwFailure();
    }
    file.commit();
}

AtomicFile::AtomicFile(const std::string& path, TemporaryName naming)
    : m_path(path), m_target(ResolveTarget(path)), m_targetType(TargetTypeAt(m_target)) {
    const std::string refusal = RefusalOfType(m_targetType);
    if (!refusal.empty()) {
        ThrowCannotCreate(m_path, refusal);
    }
    m_stream = IsStream(m_targetType);
    // A FIFO or a device is written as a stream at the commit: until then the bytes wait in the
    // temporary folder, never beside the device.
    const std::string folder = m_stream ? TemporaryFolder() : FolderOf(m_target);
    const std::string namePrefix = m_stream ? folder + "/" + FileNameOf(m_target) : m_target;
    if (!m_stream) {
        RemoveLeftovers(folder);
    }
    const bool opened = naming == TemporaryName::Always
                            ? openNamed(namePrefix)
                            : openUnnamed(folder) || openNamed(namePrefix);
    if (!opened) {
        fail(errno);
        throwFailure();
    }
    struct stat existing {};
    if (m_targetType == S_IFREG && stat(m_target.c_str(), &existing) == 0) {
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
bool AtomicFile::openUnnamed(const std::string& folder) {
#ifdef O_TMPFILE
    if (access("/proc/self/fd", X_OK) != 0) {
        return false;
    }
    // Created with 0666 so that the process's umask applies as for any new file. Read back by the
    // commit when the target is a stream.
    m_descriptor = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    return m_descriptor >= 0;
#else
    return false;
#endif
}

bool AtomicFile::openNamed(const std::string& namePrefix) {
    // Created and registered as one step: a signal never finds the file unregistered.
    const SignalsHeld held;
    for (int attempt = 0; attempt < kNameAttempts && m_descriptor < 0; ++attempt) {
        m_temporaryPath = namePrefix + std::string(kTemporaryMark) + RandomSuffix();
        m_descriptor = open(m_temporaryPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_descriptor < 0 && errno != EEXIST) {
            break;
        }
    }
    if (m_descriptor < 0) {
        m_temporaryPath.clear();
        return false;
    }
    m_removedOnSignal.reset(m_temporaryPath);
    return true;
}

// Names the unnamed file beside its target, to be renamed over it: linkat cannot replace a file.
bool AtomicFile::linkUnnamed() {
    const std::string procPath = "/proc/self/fd/" + std::to_string(m_descriptor);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = m_target + std::string(kTemporaryMark) + RandomSuffix();
        const SignalsHeld held;
        if (linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            m_temporaryPath = name;
            m_removedOnSignal.reset(m_temporaryPath);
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
    m_removedOnSignal.release();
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
    if (m_stream) {
        commitToStream();
        return;
    }
    bool written = fsync(m_descriptor) == 0 || fail(errno);
    if (written && m_temporaryPath.empty()) {
        written = linkUnnamed();
    }
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    const bool closed = close(descriptor) == 0 || fail(errno);
    // The target may have changed since the start: a FIFO, a device or a folder put in its place
    // meanwhile is never renamed over. (What changes between this look and the rename is beyond
    // any check: rename has no condition on what it replaces.)
    const mode_t typeNow = TargetTypeAt(m_target);
    const bool sameKind = typeNow == 0 || typeNow == S_IFREG || typeNow == S_IFLNK;
    if (written && closed && !sameKind) {
        m_failure = kChangedKind;
        written = false;
    }
    if (written && closed && rename(m_temporaryPath.c_str(), m_target.c_str()) == 0) {
        m_removedOnSignal.release();
        return;
    }
    if (m_failure.empty()) {
        fail(errno);
    }
    if (!m_temporaryPath.empty()) {
        unlink(m_temporaryPath.c_str());
    }
    m_removedOnSignal.release();
    throwFailure();
}

// The whole file is copied into the FIFO or device, then removed: a failed write leaves part of
// the stream written, as any stream does.
void AtomicFile::commitToStream() {
    const int failure = CopyIntoStream(m_descriptor, m_target);
    discard();
    if (failure < 0) {
        m_failure = kChangedKind;
        throwFailure();
    }
    if (failure > 0) {
        fail(failure);
        throwFailure();
    }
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
