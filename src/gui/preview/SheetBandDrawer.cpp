/*
 * Draws bands of sheet rows through a SheetComposition held between calls, with m_lastTop
 * remembering how far down the last call began. In Full mode each call replaces the composition;
 * in other modes it is kept while the bands move downwards.
 */
#include "gui/preview/SheetBandDrawer.h"

#include "gui/longwork/BusyCursor.h"
#include "index/SheetComposition.h"

#include <numeric>
#include <optional>
#include <vector>

namespace morvel {

SheetBandDrawer::SheetBandDrawer(SheetRequest request, ComposeMode mode)
    : m_request(std::move(request)), m_mode(mode) {}

SheetBandDrawer::~SheetBandDrawer() = default;

void SheetBandDrawer::draw(QImage& band, int top) {
    std::optional<BusyCursor> decoding; // photos take a while; placeholders do not
    if (m_mode == ComposeMode::Full) {
        decoding.emplace();
    }
    // Tops 0, 200, 200, 400 share one sketch composition; a following 200 is above 400 and builds
    // a new one.
    if (!m_composition || m_mode == ComposeMode::Full || top < m_lastTop) {
        ComposeOptions options;
        options.onPhotoFailed = [](const std::string&, const std::string&) {};
        m_composition.reset(); // its decoding ends before the next one's starts
        m_composition = std::make_unique<SheetComposition>(m_request.parameters, m_request.photos,
                                                           m_mode, std::move(options));
        // The rows are named before drawBand runs: top 400 with a height of 3 gives 400, 401, 402.
        if (m_mode == ComposeMode::Full) {
            std::vector<int> rows(size_t(band.height()));
            std::iota(rows.begin(), rows.end(), top);
            m_composition->drawOnlyRows(rows);
        }
    }
    m_lastTop = top;
    m_composition->drawBand(band, top);
}

} // namespace morvel
