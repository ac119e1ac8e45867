#pragma once

#include "index/Composer.h"
#include "index/SheetParameters.h"

#include <QPageLayout>
#include <QSize>
#include <functional>
#include <string>

class QPainter;

namespace morvel {

class PagedSheet;
class SheetComposition;

// The page of a paged sheet for a PDF writer or a printer: the paper (or, without paper, the
// sheet's pixel size at the DPI), upright, no margins of its own (the page margins are left by
// PaintPageOnPaper). Set the device's resolution to setup.dpi.
QPageLayout PageLayoutOf(const PageSetup& setup, QSize sheetPixels);

// The largest side of a PDF page: 14400 units of 1/72 inch, 200 inches, beyond which readers
// refuse or clip a page.
inline constexpr double kLargestPdfPageMillimetres = 5080;

// Why a page of PageLayoutOf cannot be a PDF page ("The page is W x H mm (the sheet's W x H
// pixels at D dpi); a PDF page is at most 5080 mm (200 inches) on a side."), or empty.
std::string PdfPageRefusal(const PageSetup& setup, QSize sheetPixels);

// Paints the page with the painter's coordinates in sheet pixels: the background colour and
// picture, the title, every cell in list order (its photo, or a white placeholder in sketch mode
// and for a photo that could not be decoded, then its captions). Photos are decoded on worker
// threads at the size they are drawn and drawn as images of that size, so a PDF holds each photo
// once at its drawn size; text is drawn as text. Reports progress and failed photos through the
// options as drawBand does; an exception from them stops the painting.
void PaintSheetPage(QPainter& painter, const SheetComposition& page,
                    const ComposeOptions& options = {});

// PaintSheetPage on a painter whose device is a page of PageLayoutOf at the setup's DPI: the
// sheet is placed at the top-left corner of the area within the page margins.
void PaintPageOnPaper(QPainter& painter, const SheetComposition& page, const PageSetup& setup,
                      const ComposeOptions& options = {});

// Writes every page of the sheet into one PDF file (QPdfWriter): photos embedded as JPEG at their
// drawn size, title and captions as text, each page the paper's size. The file takes its place
// only once complete; an error or an exception from the options' callbacks leaves no file and
// any previous one untouched. stopBeforeFinish, when given, is the last chance to stop: it runs
// once every page is written, before the file takes its place, and an exception from it leaves
// no file either. Throws PictureError naming the file, or the composition's errors.
void WritePdf(const std::string& path, const PagedSheet& sheet, ComposeMode mode,
              const ComposeOptions& options = {},
              const std::function<void()>& stopBeforeFinish = {});

} // namespace morvel
