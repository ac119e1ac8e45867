#pragma once

#include "index/SheetPreview.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <atomic>
#include <functional>
#include <memory>

namespace morvel {

// The preview of a sheet as the core draws it, for the user to watch the sheet grow: the samples
// of each band drawn (PreviewSampler), a copy of which is handed to the GUI thread after a band
// whenever the GUI has shown the previous one, so that a slow GUI is never flooded. Its bandHook()
// goes to the core's banded drawing (SheetComposition::drawWhole, WriteSheetInBands); for the
// core's SampledPreview, which samples into sampler() itself, handOffHook() goes along.
class GrowingPreview {
public:
    using Show = std::function<void(const QImage&)>;

    // The preview is of FitSize(sheetSize, box). show runs on receiver's thread with each copy;
    // receiver outlives the drawing.
    GrowingPreview(QSize sheetSize, QSize box, QObject* receiver, Show show);

    // Takes each band's samples, then hands the preview on.
    SheetBandHook bandHook();
    // Hands the preview on after each band that has been sampled into sampler().
    SheetBandHook handOffHook();
    PreviewSampler& sampler() { return m_sampler; }
    // The sampled preview; complete once every sampled row has been added.
    const QImage& preview() const { return m_sampler.preview(); }

private:
    void handOff();

    PreviewSampler m_sampler;
    QObject* m_receiver;
    Show m_show;
    std::shared_ptr<std::atomic<bool>> m_shownOrPending; // a copy is on its way to the GUI
};

} // namespace morvel
