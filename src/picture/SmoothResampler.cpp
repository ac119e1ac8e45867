/*
 * Resizes a picture with a Lanczos-3 filter while its rows arrive one by one, so the source never
 * has to be held whole. The constructor works out which incoming pixels each target column and row
 * uses, and with what weights. addRow then filters a row across, adds it to the sums of the target
 * rows it touches, and writes out each target row once its last contribution is in. Incoming
 * pixels may already be averages of reduction x reduction source pixels. Rows carry no number, so
 * they must be handed in from the top, in order.
 */
#include "picture/SmoothResampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace morvel {
namespace {

constexpr int kChannels = 3;
constexpr double kLobes = 3;

double Sinc(double x) {
    // The limit at zero, where the division below would be 0 / 0.
    if (x == 0) {
        return 1;
    }
    const double angle = std::numbers::pi * x;
    return std::sin(angle) / angle;
}

// Beyond three lobes the weight is exactly 0, which tapsOf relies on to trim its ends. Between 1
// and 2 it is negative, so filtered values can fall outside 0..255.
double Lanczos3(double x) {
    return std::abs(x) < kLobes ? Sinc(x) * Sinc(x / kLobes) : 0;
}

// How many source pixels the filter reaches along a side, in pixels that go in: the scale it is
// widened by (never less than one pixel that goes in), over both lobes.
double FilterWidth(int sourceLength, int reduction, int targetLength) {
    // Shrinking 4000 to 500 with reduction 4 gives max(8, 4) = 8. Enlarging 100 to 400 with
    // reduction 1 gives 1 instead of 0.25, since a narrower filter could fall between pixels.
    return std::max(double(sourceLength) / targetLength, double(reduction));
}

// The most pixels that go in one target pixel uses along a side.
int64_t TapsBound(int sourceLength, int reduction, int targetLength) {
    const double width = FilterWidth(sourceLength, reduction, targetLength);
    const int64_t pixels = (int64_t(sourceLength) + reduction - 1) / reduction;
    // The 4 covers the rounding outwards and the extra pixel that tapsOf takes at each end. For
    // 4000 to 500 with reduction 4 that is 12 + 4 = 16 pixels, and it can never exceed the pixels
    // there are.
    return std::min(int64_t(std::ceil(2 * kLobes * width / reduction)) + 4, pixels);
}

// The centre of pixel i that goes in, in source pixels.
double CentreOf(int64_t i, int sourceLength, int reduction) {
    const int64_t start = i * reduction;
    // The last incoming pixel may cover fewer source pixels: with length 10 and reduction 4, pixel
    // 2 covers 8 to 10 and has its centre at 9, not 10.
    const int64_t end = std::min(start + reduction, int64_t(sourceLength));
    return 0.5 * double(start + end);
}

// The most target rows whose filter reaches one row that goes in: the rows the filter spans,
// over the distance between target rows, and one more at each end.
int64_t OpenRowsBound(int sourceLength, int reduction, int targetLength) {
    const double span = double(TapsBound(sourceLength, reduction, targetLength)) * reduction;
    const double step = double(sourceLength) / targetLength;
    return std::min<int64_t>(targetLength, int64_t(std::ceil(span / step)) + 2);
}

int Rounded(float value) {
    // The filter's negative lobes overshoot at sharp edges, so the value is clamped before it
    // becomes a byte.
    return std::clamp(int(std::floor(value + 0.5f)), 0, 255);
}

} // namespace

// Lists, for each target index, the run of incoming pixels it uses and their weights. Positions
// are compared in source pixels, while the runs count incoming pixels, hence the divisions by
// reduction. The weights of all runs lie end to end in one array.
SmoothResampler::Axis SmoothResampler::tapsOf(int sourceLength, int reduction, int targetLength) {
    Axis axis;
    axis.taps.resize(size_t(targetLength));
    const int count = (sourceLength + reduction - 1) / reduction;
    const double scale = double(sourceLength) / targetLength;
    const double width = FilterWidth(sourceLength, reduction, targetLength);
    const auto clamped = [count](double i) { return int(std::clamp<double>(i, 0, count - 1)); };
    // The first pixel the filter may reach for target index j.
    const auto reachedFirst = [&](int j) {
        // The extra pixel guards against rounding at the filter's edge; if it turns out to weigh
        // nothing it is trimmed below.
        return clamped(std::floor(((j + 0.5) * scale - kLobes * width) / reduction) - 1);
    };
    std::vector<double> weights;
    for (int j = 0; j < targetLength; ++j) {
        // The centre of a target pixel in source pixels: shrinking 8 to 4 puts target 0 at 0.5 * 2
        // = 1, midway between source pixels 0 and 1.
        const double centre = (j + 0.5) * scale;
        const int first = reachedFirst(j);
        const int last = clamped(std::ceil((centre + kLobes * width) / reduction) + 1);
        weights.assign(size_t(last - first) + 1, 0.0);
        double total = 0;
        for (int i = first; i <= last; ++i) {
            const double distance = (CentreOf(i, sourceLength, reduction) - centre) / width;
            const double weight = Lanczos3(distance);
            weights[size_t(i - first)] = weight;
            total += weight;
        }
        // Pixels the filter does not reach are left out at both ends; the first pixels of the
        // target indexes never go back, so that rows can be taken in order.
        const int nextFirst = j + 1 < targetLength ? reachedFirst(j + 1) : count;
        size_t begin = 0;
        size_t end = weights.size();
        // Trimming stops at the next index's earliest pixel. Going past it could make this run
        // start after the next one, and rows are opened on the assumption that starts never
        // decrease. At least one weight is kept.
        while (end - begin > 1 && weights[begin] == 0 && first + int(begin) < nextFirst) {
            ++begin;
        }
        while (end - begin > 1 && weights[end - 1] == 0) {
            --end;
        }
        Taps& taps = axis.taps[size_t(j)];
        taps.first = first + int(begin);
        taps.count = int(end - begin);
        // An offset rather than a pointer, because the array still grows and may move.
        taps.weights = axis.weights.size();
        for (size_t i = begin; i < end; ++i) {
            // Dividing by the total makes the weights sum to 1, so an even area keeps its colour,
            // also at the borders where part of the filter has no pixels.
            axis.weights.push_back(float(weights[i] / total));
        }
    }
    return axis;
}

// Replays the order of addRow without any pixels to find how many rows of sums are needed at once.
// With runs starting at 0, 0, 2 and 3, 4, 3 rows long, incoming row 2 opens the third target row
// before the first is made, so the answer is 3.
int SmoothResampler::mostOpenRows(const Axis& rows, int rowsIn) {
    // Target rows are opened when their first row goes in and made, in order, after their last.
    int open = 0;
    int made = 0;
    int most = 0;
    const int targetRows = int(rows.taps.size());
    for (int row = 0; row < rowsIn; ++row) {
        while (open < targetRows && rows.taps[size_t(open)].first <= row) {
            ++open;
        }
        // Counted before finished rows are taken off, because a target row completed by this
        // incoming row still needs its sums while the row is added.
        most = std::max(most, open - made);
        while (made < open &&
               rows.taps[size_t(made)].first + rows.taps[size_t(made)].count - 1 <= row) {
            ++made;
        }
    }
    return std::max(most, 1);
}

SmoothResampler::SmoothResampler(QSize source, QSize target) : SmoothResampler(source, 1, target) {}

SmoothResampler::SmoothResampler(QSize source, int reduction, QSize target) {
    // For unusable sizes, or when the image cannot be allocated below, construction stops with no
    // target and no taps instead of throwing.
    if (source.isEmpty() || target.isEmpty() || reduction < 1) {
        return;
    }
    m_target = QImage(target, QImage::Format_RGB32);
    if (m_target.isNull()) {
        return;
    }
    m_rowsIn = (source.height() + reduction - 1) / reduction;
    m_columns = tapsOf(source.width(), reduction, target.width());
    m_rows = tapsOf(source.height(), reduction, target.height());
    // Needs m_rows and m_rowsIn, so it comes after both.
    m_openSlots = mostOpenRows(m_rows, m_rowsIn);
    const size_t columnsIn = size_t((source.width() + reduction - 1) / reduction);
    m_channels.resize(columnsIn * kChannels);
    m_across.resize(size_t(target.width()) * kChannels);
    // Sums are kept for the open target rows only, not for the whole height, and start at zero
    // because addDown only ever adds.
    m_open.assign(size_t(m_openSlots) * m_across.size(), 0.0f);
}

// Predicts the memory from the sizes alone, using upper bounds for the taps and open rows, so
// nothing has to be allocated to ask. The one row added to the open rows is m_across, and the
// source-wide row is m_channels.
int64_t SmoothResampler::bytesFor(QSize source, QSize target, int reduction) {
    const int64_t targetBytes = int64_t(target.width()) * target.height() * 4;
    const int64_t across = TapsBound(source.width(), reduction, target.width());
    const int64_t down = TapsBound(source.height(), reduction, target.height());
    const int64_t rowBytes = int64_t(target.width()) * kChannels * int64_t(sizeof(float));
    const int64_t rows =
        (OpenRowsBound(source.height(), reduction, target.height()) + 1) * rowBytes +
        int64_t(source.width() / reduction + 1) * kChannels * int64_t(sizeof(float));
    const int64_t weights = (int64_t(target.width()) * across + int64_t(target.height()) * down) *
                                int64_t(sizeof(float)) +
                            (int64_t(target.width()) + target.height()) * int64_t(sizeof(Taps));
    return targetBytes + rows + weights;
}

// The row is unpacked to floats once, since neighbouring target pixels read overlapping runs.
// Results stay unrounded and unclamped so that the pass down loses no precision. Alpha is ignored.
void SmoothResampler::resampleAcross(const QRgb* row, float* out) {
    float* channels = m_channels.data();
    for (size_t x = 0; x < m_channels.size() / kChannels; ++x) {
        channels[kChannels * x] = float(qRed(row[x]));
        channels[kChannels * x + 1] = float(qGreen(row[x]));
        channels[kChannels * x + 2] = float(qBlue(row[x]));
    }
    for (const Taps& taps : m_columns.taps) {
        const float* weight = m_columns.weights.data() + taps.weights;
        const float* pixel = channels + size_t(taps.first) * kChannels;
        float red = 0;
        float green = 0;
        float blue = 0;
        for (int i = 0; i < taps.count; ++i, pixel += kChannels) {
            red += weight[i] * pixel[0];
            green += weight[i] * pixel[1];
            blue += weight[i] * pixel[2];
        }
        out[0] = red;
        out[1] = green;
        out[2] = blue;
        out += kChannels;
    }
}

void SmoothResampler::addDown(int sourceRow) {
    // Starts never decrease, so the first target row that begins later ends the search.
    while (m_nextOpen < m_target.height() && m_rows.taps[size_t(m_nextOpen)].first <= sourceRow) {
        ++m_nextOpen;
    }
    for (int targetRow = m_targetRow; targetRow < m_nextOpen; ++targetRow) {
        const Taps& taps = m_rows.taps[size_t(targetRow)];
        const int tap = sourceRow - taps.first;
        // A target row that already has all its rows takes no more while it waits its turn to be
        // written.
        if (tap >= taps.count) {
            continue;
        }
        const float weight = m_rows.weights[taps.weights + size_t(tap)];
        float* sums = openSums(targetRow);
        for (size_t x = 0; x < m_across.size(); ++x) {
            sums[x] += weight * m_across[x];
        }
    }
}

void SmoothResampler::emitTargetRow() {
    float* sums = openSums(m_targetRow);
    auto* out = reinterpret_cast<QRgb*>(m_target.scanLine(m_targetRow));
    for (int x = 0; x < m_target.width(); ++x) {
        const float* pixel = sums + size_t(x) * kChannels;
        out[x] = qRgb(Rounded(pixel[0]), Rounded(pixel[1]), Rounded(pixel[2]));
    }
    // A later target row takes over these sums and must find them at zero.
    std::fill(sums, sums + m_across.size(), 0.0f);
    ++m_targetRow;
}

void SmoothResampler::addRow(const QRgb* row) {
    // Rows handed in after the work is done are ignored.
    if (done()) {
        return;
    }
    const int sourceRow = m_nextSourceRow++;
    resampleAcross(row, m_across.data());
    addDown(sourceRow);
    // Target rows are made, in order, as soon as their last row has gone in.
    while (m_targetRow < m_nextOpen) {
        // When enlarging, one incoming row can complete several target rows, hence a loop.
        const Taps& taps = m_rows.taps[size_t(m_targetRow)];
        if (sourceRow < taps.first + taps.count - 1) {
            break;
        }
        emitTargetRow();
    }
}

QImage SmoothResample(const QImage& picture, QSize target) {
    SmoothResampler resampler(picture.size(), target);
    // Both formats hold 32-bit pixels that can be read in place. Any other is converted a row at a
    // time, which avoids a second full copy of the picture.
    const bool rgb32 =
        picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32;
    for (int y = 0; y < picture.height(); ++y) {
        if (rgb32) {
            resampler.addRow(reinterpret_cast<const QRgb*>(picture.constScanLine(y)));
            continue;
        }
        const QImage row =
            picture.copy(0, y, picture.width(), 1).convertToFormat(QImage::Format_RGB32);
        resampler.addRow(reinterpret_cast<const QRgb*>(row.constScanLine(0)));
    }
    return resampler.takeTarget();
}

} // namespace morvel
