#pragma once

#include "gui/preview/SheetRequest.h"
#include "index/Composer.h"

#include <QImage>
#include <memory>

namespace morvel {

class SheetComposition;

// Draws any band of a sheet's rows, for the full-screen view of a sheet too large to hold. A
// sketch is drawn through one composition, laid out again only when a band lies above the last;
// a real sheet through a composition per band that decodes only the photos of the cells the band
// touches. A photo that cannot be read is drawn as a sketch draws it.
class SheetBandDrawer {
public:
    SheetBandDrawer(SheetRequest request, ComposeMode mode);
    ~SheetBandDrawer();
    SheetBandDrawer(const SheetBandDrawer&) = delete;
    SheetBandDrawer& operator=(const SheetBandDrawer&) = delete;

    // Draws sheet rows top .. top + band.height() - 1 into band (Format_RGB32, sheet-wide).
    void draw(QImage& band, int top);

private:
    SheetRequest m_request;
    ComposeMode m_mode;
    std::unique_ptr<SheetComposition> m_composition;
    int m_lastTop = 0;
};

} // namespace morvel
