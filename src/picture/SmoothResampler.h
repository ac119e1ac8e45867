#pragma once

#include <QImage>
#include <QRgb>
#include <QSize>
#include <cstdint>
#include <vector>

namespace morvel {

// Resizes with a Lanczos-3 filter (sinc(x) * sinc(x / 3) for |x| < 3), applied across and then
// down. When shrinking the filter is widened by the shrink factor, so that each target pixel
// averages the source around it: fine detail shows as its mean colour instead of the moiré
// nearest-neighbour sampling makes, and edges stay sharper than with a plain area average. The
// weights of a target pixel add up to 1: near the picture's edges the pixels the filter reaches
// inside the picture share it (as ImageMagick does), nothing is assumed beyond them.
//
// Streams: source rows go in from top to bottom, one at a time; each is resampled across and
// added, weighted, to the sums of the target rows its filter reaches. Besides the target picture
// only those few rows of sums are held, however tall the source is.
class SmoothResampler {
public:
    // Both sizes at least 1 x 1 (otherwise nothing is made). The target is Format_RGB32.
    SmoothResampler(QSize source, QSize target);
    // For a source decoded reduced to 1 / reduction of its size, as libjpeg does: the rows that
    // go in are the reduced ones (each side rounded up), and a last row or column that stands
    // for fewer than reduction source pixels is centred on those.
    SmoothResampler(QSize source, int reduction, QSize target);

    // Adds the next source row: source.width() pixels (reduced, if so) in Format_RGB32 order (the
    // fourth byte is ignored).
    void addRow(const QRgb* row);
    // Whether the target picture could be made (both sizes at least 1 x 1, memory for it).
    bool hasTarget() const { return !m_target.isNull(); }
    // Whether every source row has gone in, and so the target is complete.
    bool done() const { return m_nextSourceRow == m_rowsIn; }
    QImage takeTarget() { return std::move(m_target); }

    // Memory a resampler holds for these sizes, the target picture included.
    static int64_t bytesFor(QSize source, QSize target, int reduction = 1);

private:
    // The pixels that go in which one target pixel is made of along a side, and their weights.
    struct Taps {
        int first = 0;      // first index that goes in
        int count = 0;      // indexes used
        size_t weights = 0; // where their weights start in the weight table
    };
    struct Axis {
        std::vector<Taps> taps; // one per target index; their firsts never go back
        std::vector<float> weights;
    };
    static Axis tapsOf(int sourceLength, int reduction, int targetLength);
    // The most target rows that are open (have rows added, not yet made) at once.
    static int mostOpenRows(const Axis& rows, int rowsIn);
    void resampleAcross(const QRgb* row, float* out);
    void addDown(int sourceRow);
    void emitTargetRow();
    float* openSums(int targetRow) {
        return m_open.data() + size_t(targetRow % m_openSlots) * m_across.size();
    }

    int m_rowsIn = 0; // rows that go in
    QImage m_target;
    Axis m_columns;
    Axis m_rows;
    std::vector<float> m_channels; // the row that went in last: 3 per pixel
    std::vector<float> m_across;   // that row resampled across: 3 per target column
    std::vector<float> m_open;     // sums of the open target rows, row y at y % m_openSlots
    int m_openSlots = 1;
    int m_nextSourceRow = 0;
    int m_nextOpen = 0;  // the first target row that no row has gone into yet
    int m_targetRow = 0; // the next target row to be made
};

// The whole picture (any format, converted to Format_RGB32 a row at a time) resized to the
// target size with the Lanczos-3 filter.
QImage SmoothResample(const QImage& picture, QSize target);

} // namespace morvel
