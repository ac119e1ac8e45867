#pragma once

#include "cli/SheetOptions.h"
#include "index/IndexParameters.h"

#include <QImage>
#include <functional>
#include <string>
#include <vector>

namespace morvel::cli {

// Takes the inputs in as the window does: files as given, folders walked, @files read as lists;
// then keeps the readable photos. Throws std::runtime_error for a list file that cannot be read.
std::vector<std::string> CollectPhotos(const std::vector<std::string>& inputs);

// Index parameters from the defaults, the settings file and the --set overrides, in that order.
// Throws UsageError for an unknown key or a value of the wrong form.
IndexParameters BuildParameters(const SheetOptions& options);

// The grid for n photos: 1 x n by default; --columns/--rows keep the other side large enough for
// all photos (both clamped to 1..n, as the window's spinners are); --grid exactly.
void ChooseGrid(const SheetOptions& options, int photoCount, IndexParameters& parameters);

// Writes the sheet by the output's extension (JPEG at the quality, PNG or BMP), replacing the file
// atomically. Throws std::runtime_error naming the file on failure.
void WriteSheet(const QImage& sheet, const std::string& path, int quality);

// Refuses, before anything is drawn, a sheet size the output format cannot hold (JPEG: 65500 on
// a side). Throws std::runtime_error naming the file.
void CheckOutputCanHold(const std::string& path, QSize size);

// Output extensions that WriteSheet understands.
bool IsSupportedOutput(const std::string& path);

} // namespace morvel::cli
