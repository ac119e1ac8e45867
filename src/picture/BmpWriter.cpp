// Bitmap writing: 24-bit uncompressed, rows stored bottom-up as every reader expects. Bands come
// from the top down, so each row is written at its place counted from the file's end.
#include "files/AtomicFile.h"
#include "picture/SheetWriters.h"

#include <QRgb>
#include <string>
#include <vector>

namespace morvel {
namespace {

constexpr int kHeadersBytes = 14 + 40;
constexpr int kPlainDpi = 72; // what a bitmap without a print resolution states

// Rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, and (15 + 3) / 4 * 4 =
// 16. Widening to 64 bits first keeps the tripling from overflowing an int.
int64_t RowBytes(int width) {
    return (int64_t(width) * 3 + 3) / 4 * 4;
}

// Takes the number apart by shifts, low byte first, so the file comes out little-endian on any
// machine.
void Put16(std::string& out, uint32_t value) {
    out.push_back(char(value & 0xFF));
    out.push_back(char((value >> 8) & 0xFF));
}

void Put32(std::string& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// The order of the calls is the layout, and the fields must add up to kHeadersBytes, where the
// pixels start.
std::string Headers(QSize size, uint32_t pixelsPerMetre) {
    std::string headers = "BM";
    Put32(headers, uint32_t(BmpFileBytes(size)));
    Put32(headers, 0);
    Put32(headers, kHeadersBytes);
    Put32(headers, 40);
    Put32(headers, uint32_t(size.width()));
    Put32(headers, uint32_t(size.height())); // positive: bottom-up rows
    Put16(headers, 1);
    Put16(headers, 24);
    Put32(headers, 0); // no compression
    Put32(headers, uint32_t(RowBytes(size.width()) * size.height()));
    Put32(headers, pixelsPerMetre);
    Put32(headers, pixelsPerMetre);
    Put32(headers, 0);
    Put32(headers, 0);
    return headers;
}

class BmpSheetWriter : public SheetWriter {
public:
    BmpSheetWriter(const std::string& path, QSize size, int dotsPerInch)
        : m_file(path), m_size(size), m_row(size_t(RowBytes(size.width())), '\0') {
        if (!m_file.write(Headers(size, PixelsPerMetre(dotsPerInch)))) {
            m_file.throwFailure();
        }
    }

    // A band must hold 32-bit pixels and be no wider than the sheet, since m_row has room for one
    // sheet row. m_nextRow goes on from band to band, so the order of the calls decides where rows
    // land.
    void writeBand(const QImage& band) override {
        const int width = band.width();
        for (int y = 0; y < band.height(); ++y, ++m_nextRow) {
            const auto* pixels = reinterpret_cast<const QRgb*>(band.constScanLine(y));
            char* out = m_row.data();
            for (int x = 0; x < width; ++x) {
                *out++ = char(qBlue(pixels[x]));
                *out++ = char(qGreen(pixels[x]));
                *out++ = char(qRed(pixels[x]));
            }
            // In a sheet 100 rows high the first row goes 99 rows past byte 54 and the last at
            // byte 54 itself. More rows than the height would give an offset before the pixels.
            const int64_t offset =
                kHeadersBytes + int64_t(m_size.height() - 1 - m_nextRow) * RowBytes(m_size.width());
            if (!m_file.writeAt(offset, m_row.data(), m_row.size())) {
                m_file.throwFailure();
            }
        }
    }

    void finish() override { m_file.commit(); }

private:
    AtomicFile m_file;
    QSize m_size;
    std::string m_row; // padding bytes stay 0
    int m_nextRow = 0;
};

} // namespace

int64_t BmpFileBytes(QSize size) {
    return kHeadersBytes + RowBytes(size.width()) * size.height();
}

std::unique_ptr<SheetWriter> OpenBmpSheetWriter(const std::string& path, QSize size,
                                                std::optional<int> printDpi) {
    return std::make_unique<BmpSheetWriter>(path, size, printDpi.value_or(kPlainDpi));
}

} // namespace morvel
