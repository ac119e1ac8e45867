#pragma once

#include "cli/SheetOptions.h"
#include "index/GridRules.h"
#include "index/PageFiles.h"
#include "index/PageFlow.h"
#include "index/SheetComposition.h"
#include "index/SheetParameters.h"

#include <QImage>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace morvel::cli {

// What a run starts from before the settings file, the --set overrides and the other options:
// the preset's parameters, or the project's, which hold every key. The grid is the project's, or
// a paged preset's (a page's grid); a preset without pages keeps none, since one sheet's grid
// follows its photos.
struct StoredParameters {
    std::optional<SheetParameters> parameters; // none: the defaults
    std::optional<GridSize> grid;
};

// Reads the project file named among the inputs, if any, putting its photos into
// options.projectPhotos (taken in where the project stands among the inputs), then the preset.
// Throws std::runtime_error for a project that cannot be read or is damaged, and for a preset
// that cannot be loaded.
StoredParameters TakeStoredParameters(SheetOptions& options);

// Index parameters from the stored ones (or the defaults), the settings file, the --set overrides
// and the other options, in that order. Throws UsageError for an unknown key or a value of the
// wrong form.
SheetParameters BuildParameters(const SheetOptions& options,
                                const std::optional<SheetParameters>& stored = std::nullopt);

// Puts the photos in the order --sort asks for (reading their metadata for the date), and reads
// the metadata of the rest when the captions show it, once for every page of the sheet.
void OrderPhotos(const SheetOptions& options, const SheetParameters& parameters,
                 std::vector<Photo>& photos);

// The grid for n photos: 1 x n by default; --columns/--rows keep the other side large enough for
// all photos (both clamped to 1..n, as the window's spinners are); --grid exactly. Without those
// options a stored grid is taken, each side clamped to 1..n on one sheet.
void ChooseGrid(const SheetOptions& options, int photoCount, SheetParameters& parameters,
                std::optional<GridSize> stored = std::nullopt);

// Writes the picture in the format (JPEG at the quality, PNG or BMP), replacing the file
// atomically. Throws std::runtime_error naming the file on failure.
void WriteSheet(const QImage& sheet, const std::string& path, SheetFileFormat format, int quality);

// Photos that a sheet without pages leaves out because its grid holds fewer cells; 0 with pages.
int PhotosLeftOut(const SheetParameters& parameters, int photoCount);

// Refuses, before any work, an output file (each page's file of pageCount pages) that is a
// folder, a socket or a block device, or that is one of the photos' files, naming both. Nothing
// for standard output. Throws std::runtime_error.
void CheckOutputs(const SheetOptions& options, int pageCount, const std::vector<Photo>& photos);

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
// temporary file then copied to standard output (so that a failure writes nothing there); the
// temporary file is removed however the run ends, by a signal too. Throws std::runtime_error.
void WriteOut(const SheetOptions& options, const std::function<void(const std::string&)>& write);

// Refuses, before anything is drawn, a sheet size the output format cannot hold (JPEG and PNG:
// 65500 on a side; a bitmap file: 4 GB; a PDF page: kLargestPdfPageMillimetres on a side at the
// page's resolution). Throws std::runtime_error naming the output.
void CheckOutputCanHold(const SheetOptions& options, const PageSetup& pages, QSize size);

// With --grid the sheet's size follows from the parameters alone: lays an empty sheet (or page)
// out and refuses, before any input is read, a sheet too large to lay out or for the output
// (CheckOutputCanHold, of the --fit preview with --fit). Does nothing without --grid.
void CheckGridSheetBeforeInputs(const SheetOptions& options, SheetParameters parameters);

} // namespace morvel::cli
