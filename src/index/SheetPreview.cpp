/*
 * Makes a reduced picture of a sheet, either by shrinking the whole sheet or by averaging a grid
 * of samples when the sheet is large. ComposePreview picks the way from the sheet's pixel count.
 * In the sampled way the constructor fixes which rows and columns are read, addBand feeds matching
 * rows into running sums, and each finished group of rows is averaged into one preview row. Bands
 * must arrive from the top down, because the position in the sample list only moves forward.
 */
#include "index/SheetPreview.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace morvel {
namespace {

int ScaledSide(int side, int numerator, int denominator) {
    return std::max(1, static_cast<int>(static_cast<int64_t>(side) * numerator / denominator));
}

// The sheet positions sampled along one side: kPreviewSamplesPerSide evenly spread through each
// preview pixel, rising.
std::vector<int> SamplePositions(int sheetLength, int previewLength) {
    std::vector<int> positions;
    positions.reserve(size_t(previewLength) * kPreviewSamplesPerSide);
    const int64_t steps = int64_t(previewLength) * kPreviewSamplesPerSide;
    for (int64_t i = 0; i < steps; ++i) {
        // Takes the middle of each of the equal steps: 100 sheet pixels for 10 preview pixels give
        // 40 steps and positions 1, 3, 6 up to 98. The result stays below sheetLength; a sheet
        // shorter than the step count repeats positions.
        positions.push_back(int((2 * i + 1) * sheetLength / (2 * steps)));
    }
    return positions;
}

} // namespace

PreviewSampler::PreviewSampler(QSize sheetSize, QSize previewSize)
    : m_preview(previewSize, QImage::Format_RGB32),
      m_columns(SamplePositions(sheetSize.width(), previewSize.width())),
      m_rows(SamplePositions(sheetSize.height(), previewSize.height())),
      m_sums(size_t(previewSize.width())) {
    m_preview.fill(Qt::black);
    m_uniqueRows = m_rows;
    // std::unique drops only neighbouring duplicates, which suffices because the positions rise.
    m_uniqueRows.erase(std::unique(m_uniqueRows.begin(), m_uniqueRows.end()), m_uniqueRows.end());
}

void PreviewSampler::addBand(const QImage& band, int top) {
    const int bottom = top + band.height();
    // A sheet row listed several times is added once per listing, so each preview row still gets
    // its full count of samples.
    for (; m_nextSample < m_rows.size() && m_rows[m_nextSample] < bottom; ++m_nextSample) {
        if (m_rows[m_nextSample] >= top) {
            addRow(reinterpret_cast<const QRgb*>(band.constScanLine(m_rows[m_nextSample] - top)));
        }
        if ((m_nextSample + 1) % kPreviewSamplesPerSide == 0) {
            finishPreviewRow(int(m_nextSample / kPreviewSamplesPerSide));
        }
    }
}

// A preview pixel's sums are kept in one 64-bit word, a 16-bit lane a colour: blue in bits 0-15,
// red in 16-31, green in 32-47. The samples of a preview pixel never carry out of a lane.
static_assert(kPreviewSamplesPerSide * kPreviewSamplesPerSide * 255 <= 0xFFFF);

void PreviewSampler::addRow(const QRgb* pixels) {
    const int* column = m_columns.data();
    for (uint64_t& sum : m_sums) {
        // Red and blue side by side, green apart, for the samples of one preview pixel.
        uint32_t redAndBlue = 0;
        uint32_t green = 0;
        for (int i = 0; i < kPreviewSamplesPerSide; ++i) {
            const QRgb pixel = pixels[column[i]];
            redAndBlue += pixel & 0x00FF00FFU;
            green += pixel & 0x0000FF00U;
        }
        column += kPreviewSamplesPerSide;
        // Green already sits 8 bits up, so a shift of 24 brings it to bit 32. Four samples reach
        // at most 1020 a colour, which fits the 32-bit partial sums.
        sum += redAndBlue | (uint64_t(green) << 24);
    }
}

void PreviewSampler::finishPreviewRow(int y) {
    constexpr uint64_t kSamples = kPreviewSamplesPerSide * kPreviewSamplesPerSide;
    const auto mean = [](uint64_t sum, int lane) {
        // Adding half the sample count rounds to nearest: a sum of 24 over 16 samples gives 2, and
        // the largest, 4080, gives 255.
        return int((((sum >> (16 * lane)) & 0xFFFF) + kSamples / 2) / kSamples);
    };
    auto* out = reinterpret_cast<QRgb*>(m_preview.scanLine(y));
    for (const uint64_t sum : m_sums) {
        *out++ = qRgb(mean(sum, 1), mean(sum, 2), mean(sum, 0));
    }
    std::fill(m_sums.begin(), m_sums.end(), 0);
}

QSize FitSize(QSize picture, QSize box) {
    const int w = picture.width();
    const int h = picture.height();
    // An empty picture returns here too, which keeps the divisions below from dividing by zero.
    if (w < 1 || h < 1 || (w <= box.width() && h <= box.height())) {
        return picture;
    }
    const QSize area = box.expandedTo(QSize(1, 1));
    // The longer side is tried against its side of the box first; if the other side then
    // overflows, that side decides.
    if (w > h) {
        const int heightAtFullWidth = ScaledSide(area.width(), h, w);
        if (heightAtFullWidth <= area.height()) {
            return {area.width(), heightAtFullWidth};
        }
        // For 4000 x 3000 in 800 x 500, full width would need height 600, so the height decides
        // and the result is 666 x 500.
        return {ScaledSide(area.height(), w, h), area.height()};
    }
    const int widthAtFullHeight = ScaledSide(area.height(), w, h);
    if (widthAtFullHeight <= area.width()) {
        return {widthAtFullHeight, area.height()};
    }
    return {area.width(), ScaledSide(area.width(), h, w)};
}

QImage SampledPreview(SheetComposition& composition, PreviewSampler& sampler,
                      const SheetBandHook& onBand) {
    composition.drawOnlyRows(sampler.sampledRows());
    QImage sheetRow(composition.size().width(), 1, QImage::Format_RGB32);
    for (const int row : sampler.sampledRows()) {
        composition.drawBand(sheetRow, row);
        // The sampler takes the row before the hook runs, so finishedRows already counts it there.
        sampler.addBand(sheetRow, row);
        if (onBand) {
            onBand(sheetRow, row);
        }
    }
    return sampler.preview();
}

QImage ComposePreview(SheetComposition& composition, QSize box) {
    const QSize sheet = composition.size();
    const QSize previewSize = FitSize(sheet, box);
    if (int64_t(sheet.width()) * sheet.height() <= kWholePreviewPixels) {
        const QImage whole = composition.drawWhole();
        return previewSize == sheet
                   ? whole
                   : whole.scaled(previewSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    PreviewSampler sampler(sheet, previewSize);
    return SampledPreview(composition, sampler);
}

} // namespace morvel
