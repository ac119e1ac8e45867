#pragma once

#include "cli/SheetOptions.h"
#include "index/IndexParameters.h"
#include "index/PageFlow.h"
#include "index/SheetComposition.h"

#include <QImage>
#include <functional>
#include <string>

namespace morvel::cli {

// Index parameters from the defaults, the settings file and the --set overrides, in that order.
// Throws UsageError for an unknown key or a value of the wrong form.
IndexParameters BuildParameters(const SheetOptions& options);

// The grid for n photos: 1 x n by default; --columns/--rows keep the other side large enough for
// all photos (both clamped to 1..n, as the window's spinners are); --grid exactly.
void ChooseGrid(const SheetOptions& options, int photoCount, IndexParameters& parameters);

// Rows of the sheet drawn and written at a time.
inline constexpr int kBandRows = 256;

// Writes the picture in the format (JPEG at the quality, PNG or BMP), replacing the file
// atomically. Throws std::runtime_error naming the file on failure.
void WriteSheet(const QImage& sheet, const std::string& path, SheetFormat format, int quality);

// Draws the sheet kBandRows rows at a time and writes each band to the file as it comes, so that
// the whole sheet is never held. Throws like WriteSheet; no file is left behind on failure.
void WriteSheetInBands(SheetComposition& composition, const std::string& path, SheetFormat format,
                       int quality);

// Photos that a sheet without pages leaves out because its grid holds fewer cells; 0 with pages.
int PhotosLeftOut(const IndexParameters& parameters, int photoCount);

// Writes every page as its own picture, page k to PageFilePath(path, k, pages), each drawn and
// written in bands. On failure the pages written so far are removed again (a file they replaced
// is not brought back) and the error is passed on.
void WritePages(const PagedSheet& sheet, const std::string& path, SheetFormat format, int quality,
                ComposeMode mode, const ComposeOptions& options);

// Writes to the output the options name with write(path): the file itself, or for "-" a
// temporary file then copied to standard output (so that a failure writes nothing there).
// Throws std::runtime_error.
void WriteOut(const SheetOptions& options, const std::function<void(const std::string&)>& write);

// Refuses, before anything is drawn, a sheet size the output format cannot hold (JPEG: 65500 on
// a side; a bitmap file: 4 GB). Throws std::runtime_error naming the output.
void CheckOutputCanHold(const SheetOptions& options, QSize size);

} // namespace morvel::cli
