#pragma once

#include "index/SheetParameters.h"
#include "photolist/Photo.h"

#include <QImage>
#include <QSize>
#include <functional>
#include <string>
#include <vector>

namespace morvel {

struct DecodeJob;

struct ComposeOptions {
    // Threads that decode photos in full mode; 0 means one per core.
    int jobs = 0;
    // Called once the sheet's size is known, before anything is drawn.
    std::function<void(QSize)> onSizeKnown;
    // Called on the calling thread after each cell is drawn (cells done, cells to draw).
    std::function<void(int, int)> onProgress;
    // When set, a photo that cannot be decoded in full mode does not stop the sheet: it is reported
    // here (its path, the error's text) on the calling thread and its cell is drawn as a sketch
    // draws it. When not set, the first such photo stops the composition with its error.
    std::function<void(const std::string&, const std::string&)> onPhotoFailed;
    // When set, full mode reads each photo through it (on the decoding threads) instead of
    // sampling its file: a picture of the job's size, or a null one for a cell left as it is
    // (its colour or background showing). It may throw like a decode.
    std::function<QImage(const DecodeJob&)> loadPhoto;
};

// Composes the index sheet of a photo list: sizing, colour fill, background picture (full mode),
// title, then every cell in list order. Returns a Format_RGB32 sheet. Throws std::runtime_error
// (PictureError for files) with a text that names the file or the size at fault.
QImage ComposeSheet(const SheetParameters& parameters, const std::vector<Photo>& photoList,
                    ComposeMode mode, const ComposeOptions& options = {});

// "Wymiary Indeksu : [W]x[H]"
QString SheetSizeLabel(QSize size);

} // namespace morvel
