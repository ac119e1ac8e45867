// Windows bitmap reading through Qt's BMP reader: depths 1, 4, 8, 16, 24 and 32 bits, RLE4 and
// RLE8, bottom-up and top-down rows.
//
// A damaged bitmap is refused with a PictureError that names the file: headers Qt cannot read,
// pixel data that ends before the last row, or RLE runs that leave pixels without a colour (see
// BmpDamage.h). ReadBmpSize gives nullopt for the same files, so that intake never takes in a
// bitmap that cannot be drawn.
#include "picture/BmpCodec.h"

#include "picture/BmpDamage.h"
#include "picture/FileHandle.h"
#include "picture/PictureError.h"

#include <QFile>
#include <QImageReader>
#include <cstdlib>

namespace morvel {
namespace {

// Qt's allocation limit is one setting for the whole process; set once, on purpose, so that
// large bitmaps up to the program's limit are read and larger ones refused.
void SetAllocationLimitOnce() {
    static const bool done = [] {
        QImageReader::setAllocationLimit(kBmpAllocationLimitMb);
        return true;
    }();
    (void)done;
}

// Qt's reader on a file opened by its byte path, so that names which are not valid UTF-8 open.
class BmpReader {
public:
    explicit BmpReader(const std::string& path) : m_path(path), m_file(OpenForReading(path)) {
        SetAllocationLimitOnce();
        if (!m_device.open(m_file.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
            throw PictureError("Cannot open file \"" + path + "\". " +
                               m_device.errorString().toStdString());
        }
    }

    // Throws when the bitmap is damaged; then hands the device to Qt's reader from its start.
    QImageReader& checkedReader() {
        const std::string damage = FindBmpDamage(m_device);
        if (!damage.empty()) {
            fail(damage);
        }
        m_device.seek(0);
        m_reader.setDevice(&m_device);
        m_reader.setFormat("bmp");
        m_reader.setAutoDetectImageFormat(false);
        m_reader.setDecideFormatFromContent(false);
        return m_reader;
    }

    [[noreturn]] void fail(const std::string& reason) const {
        throw PictureError("Cannot read bitmap file \"" + m_path + "\". " + reason);
    }

private:
    std::string m_path;
    FileHandle m_file;
    QFile m_device;
    QImageReader m_reader;
};

} // namespace

std::optional<QSize> ReadBmpSize(const std::string& path) {
    try {
        BmpReader bmp(path);
        // Qt gives a top-down bitmap its header's negative height.
        const QSize size = bmp.checkedReader().size();
        if (size.width() <= 0 || size.height() == 0) {
            return std::nullopt;
        }
        return QSize(size.width(), std::abs(size.height()));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QImage DecodeBmp(const std::string& path) {
    BmpReader bmp(path);
    QImageReader& reader = bmp.checkedReader();
    QImage picture;
    if (!reader.read(&picture)) {
        bmp.fail(reader.errorString().toStdString());
    }
    return picture.convertToFormat(QImage::Format_RGB32);
}

} // namespace morvel
