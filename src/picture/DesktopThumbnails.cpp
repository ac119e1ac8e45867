/*
 * Looks up and saves small PNG pictures of photos in the desktop's shared thumbnail cache, where a
 * file's name is the MD5 digest of the photo's URI and its folder follows from the picture's
 * longer side. A lookup tries the folders from the smallest that will do, reads a file whole,
 * strips its text chunks and has PngReader decode the rest. The picture counts only when the URI
 * and modification time kept with it match the photo's. Saving writes the same two keys, so both
 * paths must spell them alike.
 */
#include "picture/DesktopThumbnails.h"

#include "files/FileDescriptor.h"
#include "picture/DecodeMemory.h"
#include "picture/LibraryMessages.h"
#include "picture/PngReader.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImageWriter>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace morvel {

namespace {

struct SizeFolder {
    const char* name;
    int side;
};
// Ordered by side: sideFor takes the first that is large enough, and find searches upwards.
constexpr SizeFolder kSizeFolders[] = {
    {"normal", 128}, {"large", 256}, {"x-large", 512}, {"xx-large", 1024}};
constexpr int kLargestSide = 1024;

const char* FolderNameFor(int side) {
    for (const SizeFolder& folder : kSizeFolders) {
        if (folder.side == side) {
            return folder.name;
        }
    }
    return nullptr;
}

// A write may take only part of the bytes or be interrupted by a signal, so the loop goes on from
// where the last call stopped.
bool WriteAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// Makes the folder and its missing parents, new ones 0700.
bool MakeFolders(const std::string& folder) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) == 0) {
        return S_ISDIR(status.st_mode);
    }
    // Parents come first, by recursion that ends at a path that exists, at the root or at a name
    // without a slash: with only /a there, /a/b/c makes /a/b and then itself.
    const auto slash = folder.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash))) {
        return false;
    }
    // EEXIST counts as success, as another program may have made the folder since the stat above.
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// Reads a regular file of at most 64 MB whole. O_NOFOLLOW refuses a symbolic link as the last part
// of the path, and fstat asks about the opened file, so what is checked is what is read.
bool ReadFile(const std::string& path, QByteArray& bytes) {
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat status {};
    if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size > 64LL * 1024 * 1024) {
        return false;
    }
    bytes.resize(qsizetype(status.st_size));
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd.get(), bytes.data() + done, size_t(bytes.size() - done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // A read of 0 means the file became shorter after fstat gave its size.
        if (got <= 0) {
            return false;
        }
        done += got;
    }
    return true;
}

} // namespace

DesktopThumbnails::DesktopThumbnails(std::string folder) : m_folder(std::move(folder)) {
    // store compares this folder with the start of a photo's path and expects the slash right
    // after it, so trailing slashes go.
    while (m_folder.size() > 1 && m_folder.back() == '/') {
        m_folder.pop_back();
    }
}

DesktopThumbnails DesktopThumbnails::ofDesktop() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache != nullptr && cache[0] == '/') {
        return DesktopThumbnails(std::string(cache) + "/thumbnails");
    }
    const char* home = std::getenv("HOME");
    return DesktopThumbnails(std::string(home != nullptr ? home : "") + "/.cache/thumbnails");
}

QByteArray DesktopThumbnails::uriOf(const std::string& absolutePath) {
    return QByteArray("file://") +
           QByteArray::fromStdString(absolutePath).toPercentEncoding("/!$&'()*+,;=:@");
}

// 128 gives 128, 129 gives 256, and anything above 1024 gives 0: no folder holds it.
int DesktopThumbnails::sideFor(int longSide) {
    for (const SizeFolder& folder : kSizeFolders) {
        if (longSide <= folder.side) {
            return folder.side;
        }
    }
    return 0;
}

std::string DesktopThumbnails::thumbnailPath(const std::string& absolutePath, int longSide) const {
    const char* name = FolderNameFor(sideFor(longSide));
    if (name == nullptr) {
        return {};
    }
    const QByteArray digest =
        QCryptographicHash::hash(uriOf(absolutePath), QCryptographicHash::Md5).toHex();
    return m_folder + "/" + name + "/" + digest.toStdString() + ".png";
}

namespace {

// A thumbnail's PNG without its text chunks, and the two keys the desktop's cache keeps in tEXt
// chunks. libpng would inflate and keep every text chunk of a crafted file (gigabytes and seconds
// from a few kilobytes); the keys are read here, bounded, and the reader never sees text.
struct ThumbnailChunks {
    QByteArray png;
    QString uri;
    QString modified;
};

constexpr int kMostThumbnailChunks = 4096;
constexpr qsizetype kLongestKeyText = 4096;

uint32_t BigEndian32(const char* at) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value = value << 8U | uint8_t(at[i]);
    }
    return value;
}

// Deflated text of at most most bytes; nothing when it is damaged or longer.
std::optional<QByteArray> InflatedText(const QByteArray& deflated, qsizetype most) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        return std::nullopt;
    }
    // One byte more than allowed, so that a text one byte too long shows as produced > most. A
    // longer one does not reach Z_STREAM_END in this space.
    QByteArray text(most + 1, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.constData()));
    stream.avail_in = uInt(deflated.size());
    stream.next_out = reinterpret_cast<Bytef*>(text.data());
    stream.avail_out = uInt(text.size());
    const int result = inflate(&stream, Z_FINISH);
    const qsizetype produced = text.size() - qsizetype(stream.avail_out);
    inflateEnd(&stream);
    if (result != Z_STREAM_END || produced > most) {
        return std::nullopt;
    }
    text.resize(produced);
    return text;
}

// Walks the chunks after the signature: 4 bytes of length, 4 of type, the data and 4 of checksum,
// hence 12 besides the data. Gives nothing when a chunk runs past the end or IEND does not come
// within kMostThumbnailChunks chunks.
std::optional<ThumbnailChunks> SplitThumbnailChunks(const QByteArray& bytes) {
    static const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);
    if (!bytes.startsWith(kSignature)) {
        return std::nullopt;
    }
    ThumbnailChunks chunks;
    chunks.png = kSignature;
    qsizetype at = kSignature.size();
    for (int count = 0; count < kMostThumbnailChunks; ++count) {
        if (bytes.size() - at < 12) {
            return std::nullopt;
        }
        const qsizetype length = BigEndian32(bytes.constData() + at);
        const QByteArray type = bytes.mid(at + 4, 4);
        // The 12 bytes are known to be there, so the right side is not negative. With 20 bytes
        // left, a length of 8 passes and 9 is refused.
        if (length > bytes.size() - at - 12) {
            return std::nullopt;
        }
        const qsizetype whole = 12 + length;
        if (type == "tEXt" || type == "zTXt") {
            const QByteArray data = bytes.mid(at + 8, length);
            // Without a zero byte, or with nothing before it, the key stays empty and the chunk is
            // dropped like other text.
            const qsizetype nul = data.indexOf('\0');
            const QByteArray key = nul > 0 ? data.left(nul) : QByteArray();
            if (key == "Thumb::URI" || key == "Thumb::MTime") {
                // zTXt: a compression method byte (0, deflate), then the deflated text.
                const std::optional<QByteArray> text =
                    type == "tEXt" ? std::optional(data.mid(nul + 1))
                                   : InflatedText(data.mid(nul + 2), kLongestKeyText);
                // A text over the limit leaves the key as it was; a later chunk with the same key
                // replaces an earlier one.
                if (text && text->size() <= kLongestKeyText) {
                    (key == "Thumb::URI" ? chunks.uri : chunks.modified) =
                        QString::fromLatin1(*text);
                }
            }
        } else if (type != "iTXt") {
            chunks.png += bytes.mid(at, whole);
        }
        at += whole;
        if (type == "IEND") {
            return chunks;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<ThumbnailFile> ReadThumbnailFile(const QByteArray& bytes) {
    const std::optional<ThumbnailChunks> chunks = SplitThumbnailChunks(bytes);
    // Without both keys the picture cannot be matched to a photo, so it is refused before
    // decoding.
    if (!chunks || chunks->uri.isEmpty() || chunks->modified.isEmpty()) {
        return std::nullopt;
    }
    QBuffer buffer;
    buffer.setData(chunks->png);
    buffer.open(QIODevice::ReadOnly);
    PngReader reader(buffer);
    if (!reader.readHeader()) {
        return std::nullopt;
    }
    // Checked from the header, before the pixels are read: at most 1024 x 1024 pixels of 4 bytes,
    // which is 4 MB, and within the decode memory limit.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() < 1 || size.height() < 1 || size.width() > kLargestSide ||
        size.height() > kLargestSide ||
        !FitsDecodeMemory(int64_t(size.width()) * size.height() * 4)) {
        return std::nullopt;
    }
    ThumbnailFile file;
    if (!reader.read(&file.picture) || file.picture.size() != size) {
        return std::nullopt;
    }
    file.uri = chunks->uri;
    file.modified = chunks->modified;
    file.picture = file.picture.convertToFormat(QImage::Format_RGB32);
    return file;
}

QImage DesktopThumbnails::find(const std::string& absolutePath, int64_t modifiedSeconds,
                               int longSide) const {
    const QString uri = QString::fromLatin1(uriOf(absolutePath));
    const QString modified = QString::number(modifiedSeconds);
    for (const SizeFolder& folder : kSizeFolders) {
        if (folder.side < longSide) {
            continue;
        }
        QByteArray bytes;
        const std::string path = thumbnailPath(absolutePath, folder.side);
        if (!ReadFile(path, bytes)) {
            continue;
        }
        const LibraryMessageScope messages(path);
        const std::optional<ThumbnailFile> file = ReadThumbnailFile(bytes);
        // A folder's side is only an upper bound: a picture 300 long lies in x-large, so a request
        // for 400 passes it over and goes on to xx-large.
        if (file && file->uri == uri && file->modified == modified &&
            std::max(file->picture.width(), file->picture.height()) >= longSide) {
            return file->picture;
        }
    }
    return {};
}

bool DesktopThumbnails::store(const std::string& absolutePath, int64_t modifiedSeconds,
                              const QImage& picture) const {
    const int longSide = std::max(picture.width(), picture.height());
    const int side = sideFor(longSide);
    const std::string_view photo = absolutePath;
    // The cache's own files get no thumbnails. The slash test keeps the match to whole names: with
    // the folder /c/thumbnails, /c/thumbnails/a.png is refused and /c/thumbnails2/a.png is not.
    const bool underFolder = photo.size() > m_folder.size() &&
                             photo.substr(0, m_folder.size()) == m_folder &&
                             photo[m_folder.size()] == '/';
    // A null picture needs its own test, since its long side of 0 would get the folder of 128.
    if (picture.isNull() || side == 0 || underFolder || absolutePath.empty() ||
        absolutePath[0] != '/' || ::access(absolutePath.c_str(), R_OK) != 0) {
        return false;
    }
    const std::string target = thumbnailPath(absolutePath, longSide);
    const std::string folder = target.substr(0, target.find_last_of('/'));
    if (!MakeFolders(folder)) {
        return false;
    }
    QImage thumbnail = picture.convertToFormat(QImage::Format_RGB32);
    thumbnail.setText(QStringLiteral("Thumb::URI"), QString::fromLatin1(uriOf(absolutePath)));
    thumbnail.setText(QStringLiteral("Thumb::MTime"), QString::number(modifiedSeconds));
    thumbnail.setText(QStringLiteral("Software"), QStringLiteral("Morvel"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(thumbnail)) {
        return false;
    }
    // mkostemp writes the name it chose over the X's, hence a writable copy ending in a zero byte.
    // The file lies beside the target, so the rename stays within one folder.
    std::vector<char> name(target.begin(), target.end());
    const std::string_view suffix = ".XXXXXX";
    name.insert(name.end(), suffix.begin(), suffix.end());
    name.push_back('\0');
    const FileDescriptor fd(::mkostemp(name.data(), O_CLOEXEC)); // 0600
    if (fd.get() < 0) {
        return false;
    }
    const std::string temporary(name.data());
    // The rename comes last, once bytes and mode are in place, so a program looking for the
    // thumbnail meets the old file or the whole new one. When a step fails, the temporary file is
    // removed.
    if (!WriteAll(fd.get(), bytes) || ::fchmod(fd.get(), 0600) != 0 ||
        ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace morvel
