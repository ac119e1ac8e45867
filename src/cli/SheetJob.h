#pragma once

#include "cli/SheetOptions.h"
#include "index/PageFiles.h"
#include "index/PageFlow.h"
#include "index/SheetComposition.h"
#include "index/SheetParameters.h"

#include <QImage>
#include <functional>
#include <string>
#include <vector>

namespace morvel::cli {

// Index parameters from the defaults, the settings file and the --set overrides, in that order.
// Throws UsageError for an unknown key or a value of the wrong form.
SheetParameters BuildParameters(const SheetOptions& options);

// The grid for n photos: 1 x n by default; --columns/--rows keep the other side large enough for
// all photos (both clamped to 1..n, as the window's spinners are); --grid exactly.
void ChooseGrid(const SheetOptions& options, int photoCount, SheetParameters& parameters);

// Writes the picture in the format (JPEG at the quality, PNG or BMP), replacing the file
// atomically. Throws std::runtime_error naming the file on failure.
void WriteSheet(const QImage& sheet, const std::string& path, SheetFileFormat format, int quality);

// Photos that a sheet without pages leaves out because its grid holds fewer cells; 0 with pages.
int PhotosLeftOut(const SheetParameters& parameters, int photoCount);

// The smallest side of a cell worth looking at, in pixels.
inline constexpr int kSmallestUsefulCell = 32;
// Photos one column holds before a sheet of them needs a grid.
inline constexpr int kMostPhotosInOneColumn = 20;

// Warnings about a layout that makes a sheet hard to use, each naming the option that fixes it:
// cells under kSmallestUsefulCell pixels a side, and one column of more than
// kMostPhotosInOneColumn photos when no grid was given. drawn: the parameters the pages are drawn
// with (on paper, with the cell size the paper gives).
std::vector<std::string> LayoutWarnings(const SheetOptions& options, const SheetParameters& drawn,
                                        int photoCount);

// Writes to the output the options name with write(path): the file itself, or for "-" a
// temporary file then copied to standard output (so that a failure writes nothing there).
// Throws std::runtime_error.
void WriteOut(const SheetOptions& options, const std::function<void(const std::string&)>& write);

// Refuses, before anything is drawn, a sheet size the output format cannot hold (JPEG: 65500 on
// a side; a bitmap file: 4 GB). Throws std::runtime_error naming the output.
void CheckOutputCanHold(const SheetOptions& options, QSize size);

} // namespace morvel::cli
