#pragma once

#include "cli/SheetOptions.h"
#include "index/IndexParameters.h"

#include <QImage>
#include <string>

namespace morvel::cli {

// Index parameters from the defaults, the settings file and the --set overrides, in that order.
// Throws UsageError for an unknown key or a value of the wrong form.
IndexParameters BuildParameters(const SheetOptions& options);

// The grid for n photos: 1 x n by default; --columns/--rows keep the other side large enough for
// all photos (both clamped to 1..n, as the window's spinners are); --grid exactly.
void ChooseGrid(const SheetOptions& options, int photoCount, IndexParameters& parameters);

// Writes the sheet in the format (JPEG at the quality, PNG or BMP), replacing the file
// atomically. Throws std::runtime_error naming the file on failure.
void WriteSheet(const QImage& sheet, const std::string& path, SheetFormat format, int quality);

// Writes the sheet to the output the options name: the file, or standard output for "-" (the
// whole sheet is encoded first, so that a failure writes nothing). Throws std::runtime_error.
void WriteSheetOut(const QImage& sheet, const SheetOptions& options);

// Refuses, before anything is drawn, a sheet size the output format cannot hold (JPEG: 65500 on
// a side). Throws std::runtime_error naming the output.
void CheckOutputCanHold(const SheetOptions& options, QSize size);

} // namespace morvel::cli
