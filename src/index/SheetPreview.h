#pragma once

#include "index/SheetComposition.h"

#include <QImage>
#include <QSize>
#include <cstdint>
#include <vector>

namespace morvel {

// Sheets up to this many pixels are previewed from the whole sheet, shrunk smoothly; larger ones
// from samples of the rows and columns the preview needs.
inline constexpr long long kWholePreviewPixels = 16LL * 1024 * 1024;

// The most pixels a preview is made of (16384 x 16384, a 1 GB picture): a preview is held whole
// while it is gathered.
inline constexpr long long kLargestPreviewPixels = 16384LL * 16384;

// Samples a sampled preview takes of each preview pixel, along each side.
inline constexpr int kPreviewSamplesPerSide = 4;

// The size a picture is shown at in a box: shrunk to fit with its proportions kept when it is
// wider or taller than the box (the scaled side truncated, but kept at 1 pixel at least), its
// natural size otherwise.
QSize FitSize(QSize picture, QSize box);

// The sampled preview of a sheet, gathered from bands of sheet rows as they are drawn: the mean
// of kPreviewSamplesPerSide x kPreviewSamplesPerSide samples per preview pixel. Bands may skip
// rows that no sample falls on, and come from the top down.
class PreviewSampler {
public:
    PreviewSampler(QSize sheetSize, QSize previewSize);

    // The sheet rows samples fall on, rising, each once.
    const std::vector<int>& sampledRows() const { return m_uniqueRows; }
    // Takes the samples that fall on the band, Format_RGB32 rows from sheet row top on.
    void addBand(const QImage& band, int top);
    // The preview from the samples taken; complete once every sampled row has been added.
    const QImage& preview() const { return m_preview; }
    // Preview rows complete so far, from the top.
    int finishedRows() const { return int(m_nextSample / kPreviewSamplesPerSide); }

private:
    void addRow(const QRgb* pixels);
    void finishPreviewRow(int y);

    QImage m_preview;
    std::vector<int> m_columns; // sampled sheet columns, kPreviewSamplesPerSide a preview pixel
    std::vector<int> m_rows;    // sampled sheet rows, likewise
    std::vector<int> m_uniqueRows;
    // The colour sums of the preview row being gathered, a word a preview pixel
    std::vector<uint64_t> m_sums;
    size_t m_nextSample = 0; // index in m_rows of the next row to sample
};

// The sampled preview of a sheet, for which only the rows sampler samples are drawn, a row at a
// time: each row is added to sampler, then passed to onBand when given. Returns sampler's preview.
// The composition must not have drawn any band yet.
QImage SampledPreview(SheetComposition& composition, PreviewSampler& sampler,
                      const SheetBandHook& onBand = {});

// The preview of a sheet in a box, at FitSize(sheet, box): the whole sheet shrunk smoothly when it
// has at most kWholePreviewPixels, otherwise the mean of kPreviewSamplesPerSide x
// kPreviewSamplesPerSide samples per preview pixel, for which only the sampled sheet rows are
// drawn, a row at a time. The composition must not have drawn any band yet.
QImage ComposePreview(SheetComposition& composition, QSize box);

} // namespace morvel
