#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <cstddef>
#include <functional>
#include <list>
#include <utility>

class QPainter;

namespace morvel {

// A sheet too large to be held whole, drawn a band of rows at a time.
struct SheetRows {
    QSize size;
    // Draws sheet rows top .. top + band.height() - 1 into band, Format_RGB32 as wide as the
    // sheet. May throw.
    std::function<void(QImage& band, int top)> draw;
};

// The bands of such a sheet drawn as painting needs them, the last used kept up to a memory
// budget (two bands at least), so that scrolling back and forth redraws little and the whole
// sheet is never held. A band that cannot be drawn shows kUndrawnColour.
class SheetBandCache {
public:
    static constexpr std::size_t kBudgetBytes = 64u * 1024 * 1024;
    static constexpr QRgb kUndrawnColour = 0xff191919; // the full-screen preview's ground

    explicit SheetBandCache(SheetRows rows);

    QSize size() const { return m_rows.size; }
    int bandHeight() const { return m_bandHeight; }
    // Paints the sheet's area at the same place of the painter's device.
    void paint(QPainter& painter, const QRect& area);

    int bandsKept() const { return int(m_bands.size()); }
    int bandsDrawn() const { return m_bandsDrawn; }

private:
    const QImage& band(int index);

    SheetRows m_rows;
    int m_bandHeight = 1;
    std::size_t m_bandsToKeep = 2;
    std::list<std::pair<int, QImage>> m_bands; // the most recently used first
    int m_bandsDrawn = 0;
};

} // namespace morvel
