/*
 * Paints index sheets through QPainter and writes paged sheets into PDF files. WritePdf composes
 * one page after another and hands each to PaintPageOnPaper, which moves the origin to the
 * printable area before PaintPage lays down background, title and cells in that order. Photos come
 * from a PhotoSource; for a document it spans the pages, so it has to be told a page's first cell
 * before that page is painted. The PDF bytes pass through AtomicFileDevice into an AtomicFile,
 * whose commit is the last step.
 */
#include "index/PdfSheet.h"

#include "files/AtomicFile.h"
#include "files/AtomicFileDevice.h"
#include "files/PictureError.h"
#include "index/CellLayout.h"
#include "index/FontSpec.h"
#include "index/OrderedDecoder.h"
#include "index/PageFlow.h"
#include "index/Paper.h"
#include "index/SheetComposition.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace morvel {

namespace {

// Decoded photos a worker may hold ahead of the painting, per thread.
constexpr int kLookaheadPerThread = 2;

// The painter's state saved for a scope and given back at its end, however it ends.
class SavedPainterState {
public:
    explicit SavedPainterState(QPainter& painter) : m_painter(painter) { m_painter.save(); }
    ~SavedPainterState() { m_painter.restore(); }
    // A copy would restore a second time and take off a state that an outer scope had saved.
    SavedPainterState(const SavedPainterState&) = delete;
    SavedPainterState& operator=(const SavedPainterState&) = delete;

private:
    QPainter& m_painter;
};

// Built from a corner and a size, because QRect's own right and bottom name the last pixel inside
// the rectangle.
QRect ToQRect(const PixelRect& rect) {
    return QRect(rect.left, rect.top, rect.width(), rect.height());
}

void PaintBackgroundPicture(QPainter& painter, const SheetComposition& page) {
    const QImage& picture = page.backgroundPicture();
    // Without a picture the background colour filled in by PaintPage stays as it is.
    if (picture.isNull()) {
        return;
    }
    using Kind = BackgroundPlacement::Kind;
    const SheetLayout& layout = page.layout();
    const BackgroundPlacement placement =
        PlaceBackground(page.parameters().backgroundLayout, picture.width(), picture.height(),
                        layout.sheetWidth, layout.sheetHeight);
    switch (placement.kind) {
    case Kind::Tiled: // the same image each time, so a PDF holds it once
        // Tiles start at the top-left corner and the last ones may run past the edges, where
        // PaintPage's clip cuts them: on a sheet 1000 wide, a picture 300 wide is drawn at 0, 300,
        // 600 and 900.
        for (int y = 0; y < layout.sheetHeight; y += picture.height()) {
            for (int x = 0; x < layout.sheetWidth; x += picture.width()) {
                painter.drawImage(x, y, picture);
            }
        }
        break;
    case Kind::Natural:
        painter.drawImage(placement.x, placement.y, picture);
        break;
    case Kind::Stretched:
        painter.drawImage(ToQRect(placement.target), picture);
        break;
    case Kind::None:
        break;
    }
}

// Text with the top of its line box at (x, y), measured as the sheet measures it.
void PaintText(QPainter& painter, const QFontMetrics& metrics, int x, int y, const QString& text) {
    // drawText takes the baseline, so the ascent is added: a line box at 100 with an ascent of 12
    // has its baseline at 112.
    painter.drawText(x, y + metrics.ascent(), text);
}

void PaintTitle(QPainter& painter, const SheetComposition& page) {
    const SheetParameters& parameters = page.parameters();
    if (page.layout().titleBand <= 0) {
        return;
    }
    const QFont font = ToQFont(parameters.titleFont);
    // Made from the font alone and not asked of the painter, whose metrics would follow the
    // resolution of its device and no longer match the layout.
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(parameters.titleText);
    const TextPosition at = PlaceTitle(parameters, page.layout(), width);
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(parameters.titleFont.colour));
    PaintText(painter, metrics, at.x, at.y, parameters.titleText);
}

void PaintCaptions(QPainter& painter, const QFontMetrics& metrics, const SheetComposition& page,
                   const PlacedCell& cell) {
    const SheetParameters& parameters = page.parameters();
    int y = cell.placement.captionTop;
    for (const CaptionLine line : page.captionLines()) {
        const QString text = FittedCaptionText(line, cell, parameters, metrics);
        // Measured after fitting, because the position depends on the width of the text as it is
        // drawn, shortened or not.
        const int x =
            CaptionX(parameters, cell.col * parameters.cellWidth, metrics.horizontalAdvance(text));
        PaintText(painter, metrics, x, y, text);
        // Moves on for an empty text too, so a caption without a value leaves its line blank and
        // the lines below keep their places.
        y += page.captionLineHeight();
    }
}

// The cells' photos of one page, or of every page of a document in page order, decoded ahead
// on worker threads: a document keeps its workers from page to page, so that the next page's
// photos are decoded while this one is painted.
class PhotoSource {
public:
    PhotoSource() = default; // no photos: placeholders only
    PhotoSource(std::vector<DecodeJob> jobs, int requestedThreads) {
        const int threads = DecodingThreads(requestedThreads);
        m_decoder = std::make_unique<OrderedDecoder>(std::move(jobs), threads,
                                                     threads * kLookaheadPerThread);
    }

    // The photos of the page whose first cell is the source's job first come next.
    void startPageAt(std::size_t first) { m_first = first; }

    // The photo of the page's cell index, or a null image for a placeholder.
    QImage take(std::size_t index, const PlacedCell& cell, const ComposeOptions& options) {
        // Without a decoder each cell gets a null image, which PaintCells turns into a white
        // placeholder.
        if (!m_decoder) {
            return {};
        }
        // Jobs are numbered through the whole document: after a first page of 12 cells, cell 3 of
        // the second page is job 15. A failed photo that was reported comes back as a null image;
        // with no onPhotoFailed callback its exception passes through.
        return TakeDecodedPhoto(*m_decoder, m_first + index, cell.path, options).value_or(QImage());
    }

private:
    std::unique_ptr<OrderedDecoder> m_decoder;
    std::size_t m_first = 0;
};

PhotoSource PageSource(const SheetComposition& page, const ComposeOptions& options) {
    // Other modes need no photos, so no worker threads are started.
    if (page.mode() != ComposeMode::Full) {
        return {};
    }
    return {page.decodeJobs(), options.jobs};
}

// The decode jobs of every page in page order, from the pages' layouts alone.
std::vector<DecodeJob> DocumentDecodeJobs(const PagedSheet& sheet) {
    std::vector<DecodeJob> jobs;
    for (int k = 0; k < sheet.pageCount(); ++k) {
        // Sketch mode places the cells without loading the background picture. Each page adds one
        // job per cell, a rule WritePdf relies on when it finds a page's jobs by counting the
        // cells before it.
        const std::vector<DecodeJob> pageJobs =
            sheet.composePage(k, ComposeMode::Sketch)->decodeJobs();
        jobs.insert(jobs.end(), pageJobs.begin(), pageJobs.end());
    }
    return jobs;
}

void PaintCells(QPainter& painter, const SheetComposition& page, const ComposeOptions& options,
                PhotoSource& photos) {
    const SheetParameters& parameters = page.parameters();
    const QFont captionFont = ToQFont(parameters.captionFont);
    // Widths as the sheet measures them, whatever the painter's device.
    const QFontMetrics captionMetrics(captionFont);
    painter.setFont(captionFont);
    painter.setPen(QColor::fromRgb(parameters.captionFont.colour));
    const std::vector<PlacedCell>& cells = page.cells();
    for (std::size_t index = 0; index < cells.size(); ++index) {
        const PlacedCell& cell = cells[index];
        // Taken for each cell in list order, even one without a photo rectangle, so that the
        // requests run through the decoder's jobs without a gap.
        const QImage photo = photos.take(index, cell, options);
        if (cell.placement.photo && !photo.isNull()) {
            painter.drawImage(cell.placement.photo->left, cell.placement.photo->top, photo);
        } else if (cell.placement.photo) {
            painter.fillRect(ToQRect(*cell.placement.photo), QColor::fromRgb(kWhite));
        }
        PaintCaptions(painter, captionMetrics, page, cell);
        // Counts from 1 within this page, after the cell is fully painted. An exception thrown
        // here leaves through SavedPainterState, which gives the painter its state back.
        if (options.onProgress) {
            options.onProgress(int(index + 1), int(cells.size()));
        }
    }
}

void PaintPage(QPainter& painter, const SheetComposition& page, const ComposeOptions& options,
               PhotoSource& photos) {
    const SheetLayout& layout = page.layout();
    const SavedPainterState saved(painter);
    // Keeps tiles, long titles and captions from running into the paper's margins. It is set after
    // the state is saved, so it ends with this page.
    painter.setClipRect(QRect(0, 0, layout.sheetWidth, layout.sheetHeight));
    painter.fillRect(QRect(0, 0, layout.sheetWidth, layout.sheetHeight),
                     QColor::fromRgb(page.parameters().backgroundColour));
    PaintBackgroundPicture(painter, page);
    PaintTitle(painter, page);
    PaintCells(painter, page, options, photos);
}

void PaintPageOnPaper(QPainter& painter, const SheetComposition& page, const PageSetup& setup,
                      const ComposeOptions& options, PhotoSource& photos) {
    const SavedPainterState saved(painter);
    if (const std::optional<PaperArea> area = PaperAreaOf(setup)) {
        // Everything below goes on in sheet pixels: with margins of 10 mm at 300 dpi, sheet pixel
        // (0, 0) lands at (118, 118) on the paper. Without paper the origin stays in the corner.
        painter.translate(area->printable.topLeft());
    }
    PaintPage(painter, page, options, photos);
}

[[noreturn]] void CannotWritePdf(const std::string& path, const std::string& reason) {
    throw PictureError("Cannot create file \"" + path + "\". " + reason);
}

} // namespace

QPageLayout PageLayoutOf(const PageSetup& setup, QSize sheetPixels) {
    // ExactMatch keeps Qt from replacing the size by a standard one that is merely close to it.
    const QPageSize size(PageSizeMillimetres(setup, sheetPixels), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    // Portrait even for a landscape setup: PageSizeMillimetres has already swapped the sides, and
    // a landscape orientation would turn them again.
    QPageLayout layout(size, QPageLayout::Portrait, QMarginsF());
    // In full page mode the painter's origin is the corner of the paper, which PaintPageOnPaper
    // counts its offset from.
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

std::string PdfPageRefusal(const PageSetup& setup, QSize sheetPixels) {
    const QSizeF page = PageSizeMillimetres(setup, sheetPixels);
    // A side of exactly the limit is accepted. A sheet 20000 pixels wide at 96 dpi comes to about
    // 5292 mm and is refused.
    if (page.width() <= kLargestPdfPageMillimetres && page.height() <= kLargestPdfPageMillimetres) {
        return {};
    }
    const auto millimetres = [](double length) { return std::to_string(std::lround(length)); };
    std::string text =
        "The page is " + millimetres(page.width()) + " x " + millimetres(page.height()) + " mm";
    // The pixels and the DPI are named only when the page size was derived from them; with a paper
    // they would explain nothing.
    if (!PaperSize(setup)) {
        text += " (the sheet's " + std::to_string(sheetPixels.width()) + " x " +
                std::to_string(sheetPixels.height()) + " pixels at " + std::to_string(setup.dpi) +
                " dpi)";
    }
    return text + "; a PDF page is at most 5080 mm (200 inches) on a side.";
}

void PaintSheetPage(QPainter& painter, const SheetComposition& page,
                    const ComposeOptions& options) {
    // A source for this page alone, so its first job is the page's first cell and startPageAt is
    // not needed.
    PhotoSource photos = PageSource(page, options);
    PaintPage(painter, page, options, photos);
}

void PaintPageOnPaper(QPainter& painter, const SheetComposition& page, const PageSetup& setup,
                      const ComposeOptions& options) {
    PhotoSource photos = PageSource(page, options);
    PaintPageOnPaper(painter, page, setup, options, photos);
}

void WritePdf(const std::string& path, const PagedSheet& sheet, ComposeMode mode,
              const ComposeOptions& options, const std::function<void()>& stopBeforeFinish) {
    // The first page is laid out first: without paper, its size is the page's.
    std::unique_ptr<SheetComposition> page = sheet.composePage(0, mode, options);
    // The order of these objects matters when an exception unwinds them: painter, writer, device
    // and file go in that order, so each is gone before the one it writes to.
    AtomicFile file(path);
    AtomicFileDevice device(file);
    QPdfWriter writer(&device);
    writer.setCreator(QStringLiteral("Morvel"));
    // At this resolution one painter unit is one sheet pixel. Resolution and page layout are set
    // before the painter begins, since beginning opens the first page.
    writer.setResolution(sheet.setup().dpi);
    writer.setPageLayout(PageLayoutOf(sheet.setup(), page->size()));
    QPainter painter;
    if (!painter.begin(&writer)) {
        CannotWritePdf(path, "The PDF writer could not start.");
    }
    // Created only once the painter has started, so a failed start costs no decoding.
    PhotoSource photos = mode == ComposeMode::Full
                             ? PhotoSource(DocumentDecodeJobs(sheet), options.jobs)
                             : PhotoSource();
    std::size_t firstCell = 0;
    for (int k = 0; k < sheet.pageCount(); ++k) {
        // Page 0 is already composed and the writer opens with a page of its own, so both steps
        // are for later pages only.
        if (k > 0) {
            // Adds the cells of the page just painted, which must happen before page is replaced:
            // with 12 cells a page, the third page starts at job 24.
            firstCell += page->cells().size();
            page = sheet.composePage(k, mode, options);
            writer.newPage();
        }
        photos.startPageAt(firstCell);
        PaintPageOnPaper(painter, *page, sheet.setup(), sheet.pageOptions(k, options), photos);
    }
    // Ending the painter makes the writer put out the rest of the document, so the failure check
    // below has to come after it.
    painter.end();
    if (!file.failure().empty()) {
        file.throwFailure();
    }
    if (stopBeforeFinish) {
        stopBeforeFinish();
    }
    file.commit();
}

} // namespace morvel
