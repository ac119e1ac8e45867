#pragma once

#include "index/SheetParameters.h"

#include <QRect>
#include <QSize>
#include <QSizeF>
#include <optional>
#include <string>

namespace morvel {

// A paper's width and height in millimetres as it lies (landscape already turned).
struct PaperMillimetres {
    double width = 0;
    double height = 0;
};

// The paper of the setup, turned when landscape; nullopt without paper (SheetSize or None).
std::optional<PaperMillimetres> PaperSize(const PageSetup& setup);

// Millimetres at the resolution, rounded to the nearest pixel (halves up).
int MillimetresToPixels(double millimetres, int dpi);

// Where a page goes on the paper, in pixels at the setup's DPI: the whole paper and, inside it, the
// area within the page margins that the sheet is laid in.
struct PaperArea {
    QSize paper;
    QRect printable;
};

// The paper's area, or nullopt without paper. Throws std::runtime_error when the margins leave no
// room on the paper.
std::optional<PaperArea> PaperAreaOf(const PageSetup& setup);

// The cell size with which a grid of columns x rows under a title band of titleBand pixels fills
// the printable size: each side divided by its count and rounded down, so that the sheet never
// runs past the margins and falls short of them by less than one pixel per column or row. Throws
// std::runtime_error when a cell would be smaller than a pixel or larger than a cell may be.
QSize CellSizeForPaper(QSize printable, int columns, int rows, int titleBand);

// The parameters of one page on the paper: the font sizes scaled from the screen's 96 pixels per
// inch to the DPI, so that text prints at its point size, then the cell size from the printable
// area (CellSizeForPaper). Without paper, or with paging off, the parameters unchanged.
SheetParameters OnPaper(const SheetParameters& parameters);

// The resolution a page picture is printed at: the DPI of a paged sheet on paper, the one its
// pages were laid out at; nullopt with paging off or without paper.
std::optional<int> PrintDpi(const PageSetup& setup);

// The page size of a PDF page at the DPI: the paper, or without paper the sheet's pixel size.
QSizeF PageSizeMillimetres(const PageSetup& setup, QSize sheetPixels);

// "A4", "a3", "Letter", ... (any letter case) or "WxHmm" (whole millimetres, e.g. "100x150mm"):
// the paper named, filled into the setup. false when the text names no paper.
bool ReadPaperName(const std::string& text, PageSetup& setup);

} // namespace morvel
