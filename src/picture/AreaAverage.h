#pragma once

#include <QImage>
#include <QRgb>
#include <QSize>
#include <cstdint>
#include <vector>

namespace morvel {

// Resizes by area averaging: each target pixel is the mean of the source area it covers, a source
// pixel cut by its edges counted by the part that falls inside. Shrinking this way shows fine
// detail as its mean colour instead of the moiré nearest-neighbour sampling makes.
//
// Streams: source rows go in from top to bottom, one at a time; besides the target picture only
// two rows of sums are held, so a large source is never held whole.
class AreaAverager {
public:
    // Both sizes at least 1 x 1 (otherwise nothing is made). The target is Format_RGB32.
    AreaAverager(QSize source, QSize target);
    // For a source decoded reduced to 1 / reduction of its size, as libjpeg does: the rows that
    // go in are the reduced ones (each side rounded up), and a last row or column that stands
    // for fewer than reduction source pixels counts for only those.
    AreaAverager(QSize source, int reduction, QSize target);

    // Adds the next source row: source.width() pixels (reduced, if so) in Format_RGB32 order (the
    // fourth byte is ignored).
    void addRow(const QRgb* row);
    // Whether the target picture could be made (both sizes at least 1 x 1, memory for it).
    bool hasTarget() const { return !m_target.isNull(); }
    // Whether every source row has gone in, and so the target is complete.
    bool done() const { return m_nextSourceRow == m_rowsIn; }
    QImage takeTarget() { return std::move(m_target); }

    // Memory an averager holds for these sizes, the target picture included.
    static int64_t bytesFor(QSize source, QSize target);

private:
    // The source pixels one target pixel covers along a side, and how much of each.
    struct Cover {
        int first = 0;      // first source index
        int count = 0;      // source indexes covered
        size_t weights = 0; // where their weights start in the weight table
    };
    struct Axis {
        std::vector<Cover> covers; // one per target index
        std::vector<uint32_t> weights;
    };
    // Weights are lengths in units of 1 / (source length * target length) of the side: a source
    // pixel spans the target length, a target pixel the source length; a reduced pixel spans
    // reduction source pixels, or what is left of the side.
    static Axis coversOf(int sourceLength, int reduction, int targetLength);
    void averageColumns(const QRgb* row);
    void addToTargetRow(uint32_t weight);
    void emitTargetRow();

    int m_rowsIn = 0;           // rows that go in
    uint64_t m_totalWeight = 0; // the weights of one target pixel added up
    QImage m_target;
    Axis m_columns;
    Axis m_rows;
    std::vector<uint32_t> m_rowSums;    // the source row averaged across: 3 per target column
    std::vector<uint64_t> m_targetSums; // the target row being made: 3 per target column
    int m_nextSourceRow = 0;
    int m_targetRow = 0;
};

// The whole picture (any format, converted to Format_RGB32 a row at a time) resized to the
// target size by area averaging.
QImage AreaAverage(const QImage& picture, QSize target);

} // namespace morvel
