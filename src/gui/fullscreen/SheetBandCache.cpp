/*
 * Paints a large sheet from bands of rows kept in a list, the last used first. paint cuts the area
 * to the sheet and asks band() for each band it meets; band() returns a kept one or draws it,
 * dropping the last in the list when there are too many.
 */
#include "gui/fullscreen/SheetBandCache.h"

#include <QPainter>
#include <algorithm>
#include <exception>

namespace morvel {

namespace {

// A band is at most this many bytes, and at most kMostRows rows.
constexpr long long kBandBytes = 8LL * 1024 * 1024;
constexpr int kMostRows = 256;
constexpr int kFewestRows = 16;

// A width of 10000 takes 40000 bytes a row and gives 209 rows; 1000 would give 2097, cut to 256;
// 200000 would give 10, raised to 16.
int BandHeight(QSize sheet) {
    const long long rowBytes = std::max<long long>(1, 4LL * sheet.width());
    return int(std::clamp<long long>(kBandBytes / rowBytes, kFewestRows, kMostRows));
}

} // namespace

SheetBandCache::SheetBandCache(SheetRows rows)
    : m_rows(std::move(rows)), m_bandHeight(BandHeight(m_rows.size)) {
    // For 10000 by 209 a band takes 8360000 bytes, so 8 are kept.
    const long long bandBytes = 4LL * std::max(1, m_rows.size.width()) * m_bandHeight;
    m_bandsToKeep = std::max<std::size_t>(2, std::size_t(kBudgetBytes / bandBytes));
}

void SheetBandCache::paint(QPainter& painter, const QRect& area) {
    const QRect sheetArea = area & QRect(QPoint(0, 0), m_rows.size);
    if (sheetArea.isEmpty()) {
        return;
    }
    // bottom() is the last row inside the area, hence <=. With 256-row bands, rows 200 to 600 need
    // bands 0 to 2.
    for (int index = sheetArea.top() / m_bandHeight; index <= sheetArea.bottom() / m_bandHeight;
         ++index) {
        const QRect bandPlace(0, index * m_bandHeight, m_rows.size.width(), m_bandHeight);
        const QRect painted = sheetArea & bandPlace;
        painter.drawImage(painted, band(index), painted.translated(0, -bandPlace.top()));
    }
}

// The reference holds only while the band is kept, so use it before asking for another.
const QImage& SheetBandCache::band(int index) {
    const auto kept = std::find_if(m_bands.begin(), m_bands.end(),
                                   [index](const auto& entry) { return entry.first == index; });
    if (kept != m_bands.end()) {
        m_bands.splice(m_bands.begin(), m_bands, kept);
        return m_bands.front().second;
    }
    const int top = index * m_bandHeight;
    // The last band may be shorter: 600 rows in bands of 256 leave 88.
    QImage drawn(m_rows.size.width(), std::min(m_bandHeight, m_rows.size.height() - top),
                 QImage::Format_RGB32);
    try {
        m_rows.draw(drawn, top);
    } catch (const std::exception&) {
        // The filled band is kept like any other, so drawing is not tried again until it has been
        // dropped.
        drawn.fill(kUndrawnColour); // painting goes on; the sheet's own commands report errors
    }
    ++m_bandsDrawn;
    m_bands.emplace_front(index, std::move(drawn));
    if (m_bands.size() > m_bandsToKeep) {
        m_bands.pop_back();
    }
    return m_bands.front().second;
}

} // namespace morvel
