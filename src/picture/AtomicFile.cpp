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

AtomicFile::AtomicFile(const std::string& path) : path_(path), target_(ResolveTarget(path)) {
    // Created with 0666 so that the process's umask applies as for any new file.
    for (int attempt = 0; attempt < kNameAttempts && descriptor_ < 0; ++attempt) {
        temporaryPath_ = target_ + ".tmp-" + RandomSuffix();
        descriptor_ = open(temporaryPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor_ < 0 && errno != EEXIST) {
            break;
        }
    }
    if (descriptor_ < 0) {
        Fail(errno);
        ThrowFailure();
    }
    struct stat existing {};
    if (stat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        fchmod(descriptor_, existing.st_mode & 07777);
    }
}

AtomicFile::~AtomicFile() {
    Discard();
}

bool AtomicFile::Fail(int errnoValue) {
    failure_ = ErrnoText(errnoValue);
    return false;
}

void AtomicFile::ThrowFailure() const {
    throw PictureError("Cannot create file \"" + path_ + "\". " + failure_);
}

void AtomicFile::Discard() {
    if (descriptor_ >= 0) {
        close(descriptor_);
        descriptor_ = -1;
        unlink(temporaryPath_.c_str());
    }
}

bool AtomicFile::Write(const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(descriptor_, bytes, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return Fail(written < 0 ? errno : ENOSPC);
        }
        bytes += written;
        size -= size_t(written);
    }
    return true;
}

void AtomicFile::Commit() {
    const bool synced = fsync(descriptor_) == 0 || Fail(errno);
    const int descriptor = descriptor_;
    descriptor_ = -1;
    const bool closed = close(descriptor) == 0 || Fail(errno);
    if (synced && closed && rename(temporaryPath_.c_str(), target_.c_str()) == 0) {
        return;
    }
    if (failure_.empty()) {
        Fail(errno);
    }
    unlink(temporaryPath_.c_str());
    ThrowFailure();
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    AtomicFile file(path);
    if (!file.Write(bytes)) {
        file.ThrowFailure();
    }
    file.Commit();
}

} // namespace morvel
