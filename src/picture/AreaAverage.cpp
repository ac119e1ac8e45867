/*
 * Scales a picture by giving each target pixel the area-weighted mean of the source pixels it
 * covers, in whole numbers throughout. The constructor works out the weights for columns and rows
 * once. Source rows then go in one at a time from top to bottom: each is summed across into target
 * columns, then added with its row weight to the target row being built. A target row is divided
 * and written when its last source row has gone in, so sums for only one target row are held at a
 * time.
 */
#include "picture/AreaAverage.h"

#include <algorithm>

namespace morvel {
namespace {

constexpr int kChannels = 3;

uint32_t Channel(QRgb pixel, int channel) {
    return (pixel >> (16 - 8 * channel)) & 0xffu; // red, green, blue
}

} // namespace

// For one axis, lists which incoming pixels each target pixel covers and by how much. Lengths are
// scaled by the target length so that borders fall on whole numbers. A source of 5 and a target of
// 2 with reduction 1 give the weights 2, 2, 1 and 1, 2, 2: the middle pixel is shared, and each
// set adds up to the source length.
AreaAverager::Axis AreaAverager::coversOf(int sourceLength, int reduction, int targetLength) {
    Axis axis;
    axis.covers.resize(size_t(targetLength));
    const int64_t source = sourceLength;
    const int64_t target = targetLength;
    const int64_t step = int64_t(reduction) * target; // the span of one pixel that goes in
    for (int64_t j = 0; j < target; ++j) {
        // Target pixel j spans [j * source, (j + 1) * source); pixel i that goes in spans
        // [i * step, (i + 1) * step), cut at source * target.
        const int64_t start = j * source;
        const int64_t end = start + source;
        const int64_t first = start / step;
        // The end is exclusive, hence the - 1: going from 4 to 2, pixel 0 ends at 4 with a step of
        // 2, and 4 / 2 would bring in pixel 2 with no overlap.
        const int64_t last = (end - 1) / step;
        Cover& cover = axis.covers[size_t(j)];
        cover.first = int(first);
        cover.count = int(last - first + 1);
        cover.weights = axis.weights.size();
        for (int64_t i = first; i <= last; ++i) {
            // With a reduction the last incoming pixel may stand for fewer source pixels than the
            // others. A source of 5 reduced by 2 gives three pixels that weigh 2, 2 and 1 for a
            // target of 1.
            const int64_t pixelEnd = std::min((i + 1) * step, source * target);
            const int64_t overlap = std::min(end, pixelEnd) - std::max(start, i * step);
            axis.weights.push_back(uint32_t(overlap));
        }
    }
    return axis;
}

AreaAverager::AreaAverager(QSize source, QSize target) : AreaAverager(source, 1, target) {}

AreaAverager::AreaAverager(QSize source, int reduction, QSize target) {
    if (source.isEmpty() || target.isEmpty() || reduction < 1) {
        return;
    }
    m_target = QImage(target, QImage::Format_RGB32);
    if (m_target.isNull()) {
        return;
    }
    // Rounded up, so a partly filled last row counts: a height of 5 reduced by 2 brings 3 rows.
    m_rowsIn = (source.height() + reduction - 1) / reduction;
    // Column weights add up to the source width and row weights to its height, so this product is
    // the divisor for every target pixel.
    m_totalWeight = uint64_t(source.width()) * uint64_t(source.height());
    m_columns = coversOf(source.width(), reduction, target.width());
    m_rows = coversOf(source.height(), reduction, target.height());
    m_rowSums.resize(size_t(target.width()) * kChannels);
    m_targetSums.assign(size_t(target.width()) * kChannels, 0);
}

int64_t AreaAverager::bytesFor(QSize source, QSize target) {
    const int64_t targetBytes = int64_t(target.width()) * target.height() * 4;
    const int64_t sums = int64_t(target.width()) * kChannels * (4 + 8);
    // Along an axis the overlaps number at most source plus target length, at 4 bytes a weight.
    const int64_t weights =
        (int64_t(source.width()) + target.width() + source.height() + target.height()) * 4 +
        (int64_t(target.width()) + target.height()) * int64_t(sizeof(Cover));
    return targetBytes + sums + weights;
}

// A sum reaches at most 255 times the source width, which 32 bits hold up to a width of
// 16,843,009.
void AreaAverager::averageColumns(const QRgb* row) {
    uint32_t* sums = m_rowSums.data();
    for (const Cover& cover : m_columns.covers) {
        uint32_t red = 0;
        uint32_t green = 0;
        uint32_t blue = 0;
        const uint32_t* weight = m_columns.weights.data() + cover.weights;
        const QRgb* pixel = row + cover.first;
        for (int i = 0; i < cover.count; ++i) {
            red += weight[i] * Channel(pixel[i], 0);
            green += weight[i] * Channel(pixel[i], 1);
            blue += weight[i] * Channel(pixel[i], 2);
        }
        sums[0] = red;
        sums[1] = green;
        sums[2] = blue;
        sums += kChannels;
    }
}

void AreaAverager::addToTargetRow(uint32_t weight) {
    for (size_t i = 0; i < m_targetSums.size(); ++i) {
        m_targetSums[i] += uint64_t(weight) * m_rowSums[i];
    }
}

void AreaAverager::emitTargetRow() {
    const uint64_t total = m_totalWeight;
    auto* out = reinterpret_cast<QRgb*>(m_target.scanLine(m_targetRow));
    const uint64_t* sums = m_targetSums.data();
    for (int x = 0; x < m_target.width(); ++x, sums += kChannels) {
        // Adding half the divisor rounds to the nearest value: a sum of 25 over 10 gives 3.
        const auto mean = [total](uint64_t sum) { return int((sum + total / 2) / total); };
        out[x] = qRgb(mean(sums[0]), mean(sums[1]), mean(sums[2]));
    }
    // The next target row adds into the same sums, so they must start again from zero.
    std::fill(m_targetSums.begin(), m_targetSums.end(), 0);
    ++m_targetRow;
}

void AreaAverager::addRow(const QRgb* row) {
    if (done()) {
        return;
    }
    averageColumns(row);
    const int sourceRow = m_nextSourceRow++;
    // The target rows this source row falls in, in order; each is emitted once its last source
    // row has gone in.
    while (m_targetRow < m_target.height()) {
        const Cover& cover = m_rows.covers[size_t(m_targetRow)];
        // The row just emitted ended with this source row and the next begins later. Stopping here
        // also keeps the weight index below from going negative.
        if (sourceRow < cover.first) {
            break;
        }
        addToTargetRow(m_rows.weights[cover.weights + size_t(sourceRow - cover.first)]);
        if (sourceRow < cover.first + cover.count - 1) {
            break;
        }
        // The loop goes on because the same source row may also belong to the next target row, or
        // to several when the picture is enlarged.
        emitTargetRow();
    }
}

QImage AreaAverage(const QImage& picture, QSize target) {
    AreaAverager averager(picture.size(), target);
    const bool rgb32 =
        picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32;
    for (int y = 0; y < picture.height(); ++y) {
        // Both formats hold 32-bit QRgb pixels and can be read in place; alpha is ignored. Other
        // formats are converted row by row, which avoids a second full copy of the picture.
        if (rgb32) {
            averager.addRow(reinterpret_cast<const QRgb*>(picture.constScanLine(y)));
            continue;
        }
        const QImage row =
            picture.copy(0, y, picture.width(), 1).convertToFormat(QImage::Format_RGB32);
        averager.addRow(reinterpret_cast<const QRgb*>(row.constScanLine(0)));
    }
    return averager.takeTarget();
}

} // namespace morvel
