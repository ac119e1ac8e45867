#pragma once

#include "index/Composer.h"

#include <functional>

class QPrinter;

namespace morvel {

class PagedSheet;

// Prints every page of the sheet on the printer, page by page, at the setup's resolution and on
// its paper (PageLayoutOf), each page drawn through PaintPageOnPaper. The options' callbacks may
// throw to stop: the job is then aborted. A printer set to print into a PDF file writes beside
// the file, which takes its place only once every page is printed and stopBeforeFinish (the last
// chance to stop) has not thrown: a stopped or failed print leaves no file and any previous one
// untouched. Throws PictureError naming the printer or the file.
void PrintSheet(QPrinter& printer, const PagedSheet& sheet, const ComposeOptions& options,
                const std::function<void()>& stopBeforeFinish);

} // namespace morvel
