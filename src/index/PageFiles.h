#pragma once

#include "index/PageFlow.h"
#include "index/SheetComposition.h"
#include "index/SheetParameters.h"
#include "picture/SheetWriter.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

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
// written in bands, stopBeforeFinish called before each page's file is finished. Pages on paper
// state the DPI they were laid out at as their print resolution (PrintDpi). All pages are written
// first beside their files, then put in place together (AtomicFile's PutInPlace): on failure, or
// when the options' callbacks or stopBeforeFinish throw to stop, or when a signal ends a
// command-line run, the earlier files of the pages are all left as they were and nothing written
// is left behind; the exception is passed on.
void WritePages(const PagedSheet& sheet, const std::string& path, SheetFileFormat format,
                int quality, ComposeMode mode, const ComposeOptions& options,
                const std::function<void()>& stopBeforeFinish = {});

// The files a sheet of pageCount pages is written to: PageFilePath of each page.
std::vector<std::string> SheetOutputFiles(const std::string& path, int pageCount);

struct OutputInput {
    std::string output;
    std::string input;
};

// The first output that is one of the photos' files (the same device and inode, whatever the
// names), with the photo's path; nullopt when no output is.
std::optional<OutputInput> OutputThatIsAnInput(const std::vector<std::string>& outputs,
                                               const std::vector<Photo>& photos);

// Page files beyond a run of pageCount pages that an earlier, longer run left: "name-4.jpg" when
// this run makes 3, and every page file numbered on from there without a gap ("name-1.jpg" on
// for a run of one page, whose file has no number). They are neither removed nor replaced, only
// named to the user.
std::vector<std::string> StalePageFiles(const std::string& path, int pageCount);

} // namespace morvel
