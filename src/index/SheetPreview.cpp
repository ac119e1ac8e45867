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
        positions.push_back(int((2 * i + 1) * sheetLength / (2 * steps)));
    }
    return positions;
}

// Adds the sampled pixels of one sheet row to the sums of its preview row.
void AddRowSamples(const QImage& row, const std::vector<int>& columns, std::vector<int>& sums) {
    const auto* pixels = reinterpret_cast<const QRgb*>(row.constScanLine(0));
    for (size_t i = 0; i < columns.size(); ++i) {
        const QRgb pixel = pixels[columns[i]];
        int* sum = &sums[3 * (i / kPreviewSamplesPerSide)];
        sum[0] += qRed(pixel);
        sum[1] += qGreen(pixel);
        sum[2] += qBlue(pixel);
    }
}

QImage SampledPreview(SheetComposition& composition, QSize previewSize) {
    const QSize sheet = composition.size();
    const std::vector<int> columns = SamplePositions(sheet.width(), previewSize.width());
    const std::vector<int> rows = SamplePositions(sheet.height(), previewSize.height());
    std::vector<int> uniqueRows = rows;
    uniqueRows.erase(std::unique(uniqueRows.begin(), uniqueRows.end()), uniqueRows.end());
    composition.drawOnlyRows(uniqueRows);
    QImage preview(previewSize, QImage::Format_RGB32);
    QImage sheetRow(sheet.width(), 1, QImage::Format_RGB32);
    std::vector<int> sums(size_t(previewSize.width()) * 3);
    constexpr int kSamples = kPreviewSamplesPerSide * kPreviewSamplesPerSide;
    int drawnRow = -1;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (rows[r] != drawnRow) { // a short sheet samples a row more than once
            composition.drawBand(sheetRow, rows[r]);
            drawnRow = rows[r];
        }
        AddRowSamples(sheetRow, columns, sums);
        if ((r + 1) % kPreviewSamplesPerSide != 0) {
            continue;
        }
        auto* out = reinterpret_cast<QRgb*>(preview.scanLine(int(r / kPreviewSamplesPerSide)));
        for (int x = 0; x < previewSize.width(); ++x) {
            const int* sum = &sums[3 * size_t(x)];
            out[x] = qRgb((sum[0] + kSamples / 2) / kSamples, (sum[1] + kSamples / 2) / kSamples,
                          (sum[2] + kSamples / 2) / kSamples);
        }
        std::fill(sums.begin(), sums.end(), 0);
    }
    return preview;
}

} // namespace

QSize FitSize(QSize picture, QSize box) {
    const int w = picture.width();
    const int h = picture.height();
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
        return {ScaledSide(area.height(), w, h), area.height()};
    }
    const int widthAtFullHeight = ScaledSide(area.height(), w, h);
    if (widthAtFullHeight <= area.width()) {
        return {widthAtFullHeight, area.height()};
    }
    return {area.width(), ScaledSide(area.width(), h, w)};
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
    return SampledPreview(composition, previewSize);
}

} // namespace morvel
