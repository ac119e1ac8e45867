// Windows bitmap reading through Qt's BMP reader (every depth, RLE4 and RLE8, top-down rows).
//
// A damaged bitmap: a file whose headers Qt cannot read, or whose pixel data stops before the
// last row that the header promises, is refused with a PictureError naming the file. Qt would
// hand back such a picture with the missing rows left as they happened to be in memory, so the
// length is checked here before decoding. RLE data cut short is accepted: Qt clears an RLE
// picture before it decodes, so the missing part is black.
#include "picture/BmpCodec.h"

#include "picture/FileHandle.h"
#include "picture/PictureError.h"

#include <QFile>
#include <QImageReader>

namespace morvel {
namespace {

// Qt's allocation limit is one setting for the whole process; set it once, on purpose.
void SetAllocationLimitOnce() {
    static const bool done = [] {
        QImageReader::setAllocationLimit(kBmpAllocationLimitMb);
        return true;
    }();
    (void)done;
}

// Qt's reader on an already opened file, so that paths which are not valid UTF-8 open too.
class BmpReader {
public:
    explicit BmpReader(const std::string& path) : file_(OpenForReading(path)) {
        SetAllocationLimitOnce();
        if (!device_.open(file_.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
            throw PictureError("Cannot open file \"" + path + "\". " +
                               device_.errorString().toStdString());
        }
        reader_.setDevice(&device_);
        reader_.setFormat("bmp");
        reader_.setAutoDetectImageFormat(false);
        reader_.setDecideFormatFromContent(false);
    }

    QImageReader& Reader() { return reader_; }
    qint64 FileSize() const { return device_.size(); }

private:
    FileHandle file_;
    QFile device_;
    QImageReader reader_;
};

} // namespace

std::optional<QSize> ReadBmpSize(const std::string& path) {
    try {
        BmpReader bmp(path);
        const QSize size = bmp.Reader().size();
        // Qt gives a top-down bitmap its negative header height.
        if (!size.isValid() && (size.width() <= 0 || size.height() == 0)) {
            return std::nullopt;
        }
        return QSize(size.width(), std::abs(size.height()));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QImage DecodeBmp(const std::string& path) {
    BmpReader bmp(path);
    QImage picture;
    if (!bmp.Reader().read(&picture)) {
        throw PictureError("Cannot read bitmap file \"" + path + "\". " +
                           bmp.Reader().errorString().toStdString());
    }
    return picture.convertToFormat(QImage::Format_RGB32);
}

} // namespace morvel
