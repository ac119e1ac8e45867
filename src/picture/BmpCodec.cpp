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
    explicit BmpReader(const std::string& path) : path_(path), file_(OpenForReading(path)) {
        SetAllocationLimitOnce();
        if (!device_.open(file_.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
            throw PictureError("Cannot open file \"" + path + "\". " +
                               device_.errorString().toStdString());
        }
    }

    // Throws when the bitmap is damaged; then hands the device to Qt's reader from its start.
    QImageReader& CheckedReader() {
        const std::string damage = FindBmpDamage(device_);
        if (!damage.empty()) {
            Fail(damage);
        }
        device_.seek(0);
        reader_.setDevice(&device_);
        reader_.setFormat("bmp");
        reader_.setAutoDetectImageFormat(false);
        reader_.setDecideFormatFromContent(false);
        return reader_;
    }

    [[noreturn]] void Fail(const std::string& reason) const {
        throw PictureError("Cannot read bitmap file \"" + path_ + "\". " + reason);
    }

private:
    std::string path_;
    FileHandle file_;
    QFile device_;
    QImageReader reader_;
};

} // namespace

std::optional<QSize> ReadBmpSize(const std::string& path) {
    try {
        BmpReader bmp(path);
        // Qt gives a top-down bitmap its header's negative height.
        const QSize size = bmp.CheckedReader().size();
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
    QImageReader& reader = bmp.CheckedReader();
    QImage picture;
    if (!reader.read(&picture)) {
        bmp.Fail(reader.errorString().toStdString());
    }
    return picture.convertToFormat(QImage::Format_RGB32);
}

} // namespace morvel
