#pragma once

#include "index/IndexParameters.h"

#include <QImage>
#include <QSize>
#include <functional>
#include <string>
#include <vector>

namespace morvel {

struct ComposeOptions {
    // Threads that decode photos in full mode; 0 means one per core.
    int jobs = 0;
    // Called once the sheet's size is known, before anything is drawn.
    std::function<void(QSize)> onSizeKnown;
    // Called on the calling thread after each cell is drawn (cells done, cells to draw).
    std::function<void(int, int)> onProgress;
};

// Composes the index sheet of a photo list: sizing, colour fill, background picture (full mode),
// title, then every cell in list order. Returns a Format_RGB32 sheet. Throws std::runtime_error
// (PictureError for files) with a text that names the file or the size at fault.
QImage ComposeIndex(const IndexParameters& parameters, const std::vector<std::string>& photoList,
                    ComposeMode mode, const ComposeOptions& options = {});

// "Wymiary Indeksu : [W]x[H]"
QString SheetSizeLabel(QSize size);

} // namespace morvel
