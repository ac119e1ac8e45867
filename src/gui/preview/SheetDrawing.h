#pragma once

#include "index/SheetPreview.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace morvel {

class SheetComposition;

// The preview of a sheet as it is drawn, for the user to watch the sheet grow: the samples of
// each band drawn (PreviewSampler), a copy of which is handed to the GUI thread after a band
// whenever the GUI has shown the previous one, so that a slow GUI is never flooded.
class GrowingPreview {
public:
    using Show = std::function<void(const QImage&)>;

    // show runs on receiver's thread with each copy; receiver outlives the drawing.
    GrowingPreview(QSize sheetSize, QSize box, QObject* receiver, Show show);

    const std::vector<int>& sampledRows() const { return m_sampler.sampledRows(); }
    // Takes the band's samples (Format_RGB32 sheet rows from top on) and passes the preview on.
    void addBand(const QImage& band, int top);
    // The sampled preview; complete once every sampled row has been added.
    const QImage& preview() const { return m_sampler.preview(); }

private:
    PreviewSampler m_sampler;
    QObject* m_receiver;
    Show m_show;
    std::shared_ptr<std::atomic<bool>> m_shownOrPending; // a copy is on its way to the GUI
};

// The whole sheet, drawn in bands of about a cell row (bandHeight rows) straight into its own
// rows, each band added to growing: the same picture as SheetComposition::drawWhole.
QImage DrawWholeSheet(SheetComposition& composition, int bandHeight, GrowingPreview& growing);

// The sampled preview of a sheet (growing's preview, of FitSize(sheet, box)): only the rows
// sampled are drawn, a row at a time. The composition must not have drawn any band yet.
QImage DrawSampledPreview(SheetComposition& composition, GrowingPreview& growing);

// Draws the sheet band by band into the JPEG file, each band added to growing, and returns the
// sampled preview. stopBeforeFinish runs after the last band, before the file takes its place;
// when it throws, no file is left.
QImage SaveInBands(SheetComposition& composition, const std::string& output, int quality,
                   GrowingPreview& growing, const std::function<void()>& stopBeforeFinish);

} // namespace morvel
