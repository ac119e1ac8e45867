#pragma once

#include "index/PageFlow.h"
#include "index/SheetComposition.h"
#include "index/SheetParameters.h"
#include "picture/SheetWriter.h"

#include <functional>
#include <optional>
#include <string>

namespace morvel {

// Rows of a sheet drawn and written at a time.
inline constexpr int kSheetBandRows = 256;

// Draws the sheet kSheetBandRows rows at a time and writes each band to the file as it comes, so
// that the whole sheet is never held; each band drawn is passed to onBand, when given, before it
// is written. stopBeforeFinish, when given, is the last chance to stop: it is called once every
// band is written, before the file is put in place. Either may throw to stop. With printDpi the
// file states that print resolution (OpenSheetWriter). Throws PictureError naming the file; no
// file is left behind on failure or stop.
void WriteSheetInBands(SheetComposition& composition, const std::string& path,
                       SheetFileFormat format, int quality,
                       const std::function<void()>& stopBeforeFinish = {},
                       const SheetBandHook& onBand = {},
                       std::optional<int> printDpi = std::nullopt);

// Writes every page as its own picture, page k to PageFilePath(path, k, pages), each drawn and
// written in bands, stopBeforeFinish called before each page's file is put in place. Pages on
// paper state the DPI they were laid out at as their print resolution (PrintDpi). On failure,
// or when the options' callbacks or stopBeforeFinish throw to stop, the pages written so far are
// removed again (a file they replaced is not brought back) and the exception is passed on.
void WritePages(const PagedSheet& sheet, const std::string& path, SheetFileFormat format,
                int quality, ComposeMode mode, const ComposeOptions& options,
                const std::function<void()>& stopBeforeFinish = {});

} // namespace morvel
