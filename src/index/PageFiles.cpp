#include "index/PageFiles.h"

#include "index/Paper.h"

#include <QImage>
#include <algorithm>
#include <memory>
#include <unistd.h>
#include <vector>

namespace morvel {

void WriteSheetInBands(SheetComposition& composition, const std::string& path,
                       SheetFileFormat format, int quality,
                       const std::function<void()>& stopBeforeFinish, const SheetBandHook& onBand,
                       std::optional<int> printDpi) {
    const QSize size = composition.size();
    const std::unique_ptr<SheetWriter> writer =
        OpenSheetWriter(path, format, size, quality, printDpi);
    QImage band;
    for (int top = 0; top < size.height(); top += kSheetBandRows) {
        const int rows = std::min(kSheetBandRows, size.height() - top);
        if (band.height() != rows) {
            band = QImage(size.width(), rows, QImage::Format_RGB32);
            if (band.isNull()) {
                throw OutOfMemoryComposing(size);
            }
        }
        composition.drawBand(band, top);
        if (onBand) {
            onBand(band, top);
        }
        writer->writeBand(band);
    }
    if (stopBeforeFinish) {
        stopBeforeFinish();
    }
    writer->finish();
}

void WritePages(const PagedSheet& sheet, const std::string& path, SheetFileFormat format,
                int quality, ComposeMode mode, const ComposeOptions& options,
                const std::function<void()>& stopBeforeFinish) {
    std::vector<std::string> written;
    try {
        for (int k = 0; k < sheet.pageCount(); ++k) {
            const std::string pagePath = PageFilePath(path, k, sheet.pageCount());
            const std::unique_ptr<SheetComposition> page = sheet.composePage(k, mode, options);
            WriteSheetInBands(*page, pagePath, format, quality, stopBeforeFinish, {},
                              PrintDpi(sheet.setup()));
            written.push_back(pagePath);
        }
    } catch (...) {
        for (const std::string& pagePath : written) {
            ::unlink(pagePath.c_str());
        }
        throw;
    }
}

} // namespace morvel
