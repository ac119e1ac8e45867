#include "picture/Orientation.h"

#include <array>

namespace morvel {
namespace {

// Where the upright pixel (x, y) comes from in the stored picture: which upright axis each stored
// axis follows, and whether it runs backwards.
struct StoredAxes {
    bool transposed; // stored x follows upright y (and stored y upright x)
    bool mirrorX;    // stored x runs against its upright axis
    bool mirrorY;    // stored y runs against its upright axis
};

// Indexed by orientation - 1.
constexpr std::array<StoredAxes, 8> kStoredAxes{{
    {false, false, false}, // 1: as stored
    {false, true, false},  // 2: mirrored left to right
    {false, true, true},   // 3: turned half round
    {false, false, true},  // 4: mirrored top to bottom
    {true, false, false},  // 5: rows stored as columns
    {true, false, true},   // 6: shown turned a quarter clockwise
    {true, true, true},    // 7: the other diagonal
    {true, true, false},   // 8: shown turned a quarter anticlockwise
}};

template <typename Pixel>
void CopyTurned(const QImage& stored, QImage& upright, const StoredAxes& axes) {
    const int width = upright.width();
    const int height = upright.height();
    const int storedWidth = stored.width();
    const int storedHeight = stored.height();
    const auto* source = stored.constBits();
    const qsizetype sourceLine = stored.bytesPerLine();
    for (int y = 0; y < height; ++y) {
        auto* out = reinterpret_cast<Pixel*>(upright.scanLine(y));
        for (int x = 0; x < width; ++x) {
            int sx = axes.transposed ? y : x;
            int sy = axes.transposed ? x : y;
            if (axes.mirrorX) {
                sx = storedWidth - 1 - sx;
            }
            if (axes.mirrorY) {
                sy = storedHeight - 1 - sy;
            }
            out[x] = reinterpret_cast<const Pixel*>(source + sy * sourceLine)[sx];
        }
    }
}

} // namespace

bool IsValidOrientation(int orientation) {
    return orientation >= 1 && orientation <= 8;
}

bool SwapsSides(int orientation) {
    return IsValidOrientation(orientation) && orientation >= 5;
}

QSize UprightSize(QSize stored, int orientation) {
    return SwapsSides(orientation) ? stored.transposed() : stored;
}

QSize StoredSize(QSize upright, int orientation) {
    return SwapsSides(orientation) ? upright.transposed() : upright;
}

QImage TurnUpright(const QImage& stored, int orientation) {
    if (!IsValidOrientation(orientation) || orientation == kOrientationUpright || stored.isNull()) {
        return stored;
    }
    const StoredAxes& axes = kStoredAxes[size_t(orientation - 1)];
    QImage upright(UprightSize(stored.size(), orientation), stored.format());
    if (upright.isNull()) {
        return {};
    }
    upright.setColorTable(stored.colorTable());
    switch (stored.depth()) {
    case 32:
        CopyTurned<quint32>(stored, upright, axes);
        return upright;
    case 8:
        CopyTurned<quint8>(stored, upright, axes);
        return upright;
    default:
        break;
    }
    // Other depths are rare here: take them through 32 bits.
    return TurnUpright(stored.convertToFormat(QImage::Format_ARGB32), orientation)
        .convertToFormat(stored.format());
}

} // namespace morvel
