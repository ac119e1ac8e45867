#include "picture/JpegFileSource.h"

#include "files/FileHandle.h"
#include "files/PictureError.h"

#include <cerrno>
#include <fcntl.h>
#include <jerror.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morvel {

namespace {

// An end-of-image marker handed to libjpeg when the file ends early.
constexpr JOCTET kEndOfImage[] = {0xFF, JPEG_EOI};

} // namespace

RegularFileDescriptor OpenRegularFile(const std::string& path) {
    // O_NONBLOCK: opening a FIFO without a writer returns at once instead of waiting for one. A
    // regular file reads the same with it, so it stays set.
    CountPictureFileOpen();
    RegularFileDescriptor opened{
        FileDescriptor(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)), 0};
    if (opened.file.get() < 0) {
        throw FileOpenError(path, errno);
    }
    struct stat status {};
    if (fstat(opened.file.get(), &status) != 0) {
        throw CannotOpenFile(path, errno);
    }
    if (S_ISDIR(status.st_mode)) {
        throw CannotOpenFile(path, EISDIR);
    }
    if (!S_ISREG(status.st_mode)) {
        throw PictureError("Cannot open file \"" + path + "\". Not a regular file");
    }
    opened.bytes = int64_t(status.st_size);
    return opened;
}

JpegFileSource::JpegFileSource(int fd) : m_fd(fd) {}

void JpegFileSource::attach(j_decompress_ptr cinfo) {
    m_manager.owner = this;
    m_manager.base.init_source = &JpegFileSource::initSource;
    m_manager.base.fill_input_buffer = &JpegFileSource::fillInputBuffer;
    m_manager.base.skip_input_data = &JpegFileSource::skipInputData;
    m_manager.base.resync_to_restart = jpeg_resync_to_restart;
    m_manager.base.term_source = &JpegFileSource::termSource;
    m_manager.base.next_input_byte = nullptr;
    m_manager.base.bytes_in_buffer = 0;
    cinfo->src = &m_manager.base;
}

JpegFileSource& JpegFileSource::of(j_decompress_ptr cinfo) {
    return *reinterpret_cast<Manager*>(cinfo->src)->owner;
}

void JpegFileSource::initSource(j_decompress_ptr) {}

void JpegFileSource::termSource(j_decompress_ptr) {}

size_t JpegFileSource::readSome() {
    // Called only once the buffer has been used up, so it may move.
    m_buffer.resize(m_atStart ? kJpegFirstReadBytes : kJpegReadBytes);
    for (;;) {
        const ssize_t got = read(m_fd, m_buffer.data(), m_buffer.size());
        if (got >= 0) {
            return size_t(got);
        }
        if (errno != EINTR) {
            return 0; // a read error ends the data like the end of the file
        }
    }
}

boolean JpegFileSource::fillInputBuffer(j_decompress_ptr cinfo) {
    JpegFileSource& source = of(cinfo);
    const size_t got = source.readSome();
    if (got == 0 && source.m_atStart) {
        ERREXIT(cinfo, JERR_INPUT_EMPTY);
    }
    source.m_atStart = false;
    if (got == 0) {
        WARNMS(cinfo, JWRN_JPEG_EOF);
        source.m_manager.base.next_input_byte = kEndOfImage;
        source.m_manager.base.bytes_in_buffer = sizeof kEndOfImage;
        return TRUE;
    }
    source.m_manager.base.next_input_byte = source.m_buffer.data();
    source.m_manager.base.bytes_in_buffer = got;
    return TRUE;
}

void JpegFileSource::skipInputData(j_decompress_ptr cinfo, long count) {
    jpeg_source_mgr& base = *cinfo->src;
    while (count > long(base.bytes_in_buffer)) {
        count -= long(base.bytes_in_buffer);
        (void)base.fill_input_buffer(cinfo);
    }
    if (count > 0) {
        base.next_input_byte += count;
        base.bytes_in_buffer -= size_t(count);
    }
}

} // namespace morvel
