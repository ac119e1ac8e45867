/*
 * Draws a SheetComposition from top to bottom in three ways: into one whole image, as sampled rows
 * only, or band by band into a JPEG writer. Each way passes its rows to a GrowingPreview, which
 * samples them and posts copies of the growing picture to the receiver's thread.
 */
#include "gui/preview/SheetDrawing.h"

#include "index/SheetComposition.h"
#include "picture/SheetWriter.h"

#include <algorithm>

namespace morvel {

namespace {

// Rows a saved sheet is drawn and written in at a time.
constexpr int kSaveBandRows = 256;

} // namespace

GrowingPreview::GrowingPreview(QSize sheetSize, QSize box, QObject* receiver, Show show)
    : m_sampler(sheetSize, FitSize(sheetSize, box)), m_receiver(receiver), m_show(std::move(show)),
      m_shownOrPending(std::make_shared<std::atomic<bool>>(false)) {}

void GrowingPreview::addBand(const QImage& band, int top) {
    m_sampler.addBand(band, top);
    // A true flag means the last copy is still unshown. Nothing is lost by returning: the samples
    // are already in m_sampler and go out with the next copy posted.
    if (m_shownOrPending->exchange(true)) {
        return;
    }
    // The deep copy keeps the receiver's picture apart from the one later bands change. The lambda
    // shares ownership of the flag, so it may run after this object is gone.
    QMetaObject::invokeMethod(
        m_receiver,
        [show = m_show, picture = m_sampler.preview().copy(), pending = m_shownOrPending] {
            show(picture);
            // Cleared only after show returns, so that at most one copy waits in the event queue.
            pending->store(false);
        },
        Qt::QueuedConnection);
}

QImage DrawWholeSheet(SheetComposition& composition, int bandHeight, GrowingPreview& growing) {
    const QSize size = composition.size();
    QImage sheet(size, QImage::Format_RGB32);
    if (sheet.isNull()) {
        throw OutOfMemoryComposing(size);
    }
    for (int top = 0; top < size.height(); top += bandHeight) {
        const int height = std::min(bandHeight, size.height() - top);
        // This image wraps the sheet's own rows without copying them, so drawing the band fills
        // the sheet.
        QImage band(sheet.scanLine(top), size.width(), height, sheet.bytesPerLine(),
                    QImage::Format_RGB32);
        composition.drawBand(band, top);
        growing.addBand(band, top);
    }
    return sheet;
}

QImage DrawSampledPreview(SheetComposition& composition, GrowingPreview& growing) {
    composition.drawOnlyRows(growing.sampledRows());
    QImage sheetRow(composition.size().width(), 1, QImage::Format_RGB32);
    for (const int row : growing.sampledRows()) {
        composition.drawBand(sheetRow, row);
        growing.addBand(sheetRow, row);
    }
    return growing.preview();
}

QImage SaveInBands(SheetComposition& composition, const std::string& output, int quality,
                   GrowingPreview& growing, const std::function<void()>& stopBeforeFinish) {
    const QSize sheetSize = composition.size();
    const std::unique_ptr<SheetWriter> writer =
        OpenSheetWriter(output, SheetFileFormat::Jpeg, sheetSize, quality);
    QImage band(sheetSize.width(), kSaveBandRows, QImage::Format_RGB32);
    for (int top = 0; top < sheetSize.height(); top += kSaveBandRows) {
        // The last band is cut to the rows left: a sheet of 600 rows is written as 256, 256 and
        // 88.
        if (sheetSize.height() - top < kSaveBandRows) {
            band = QImage(sheetSize.width(), sheetSize.height() - top, QImage::Format_RGB32);
        }
        composition.drawBand(band, top);
        growing.addBand(band, top);
        writer->writeBand(band);
    }
    stopBeforeFinish();
    writer->finish();
    return growing.preview();
}

} // namespace morvel
