#include "index/Composer.h"

#include "index/BackgroundPainter.h"
#include "index/CellLayout.h"
#include "index/FileSizeText.h"
#include "index/FontSpec.h"
#include "index/OrderedDecoder.h"
#include "photolist/PhotoEntry.h"
#include "picture/PictureFile.h"
#include "picture/Raster.h"

#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>

namespace morvel {

namespace {

// Decoded photos a worker may hold ahead of the drawing, per thread.
constexpr int kLookaheadPerThread = 2;

struct Cell {
    std::string path;
    int width = 0;
    int height = 0;
    int row = 0;
    int col = 0;
    CellPlacement placement;
};

std::runtime_error SheetTooLarge(long long width, long long height) {
    return std::runtime_error("Cannot create an index sheet of " + std::to_string(width) + " x " +
                              std::to_string(height) +
                              " pixels: it is too large for memory or for one picture");
}

// Grids whose pixel size does not even fit the integers the layout is computed in.
void CheckSheetFitsIntegers(const IndexParameters& parameters, int titleLineHeight) {
    const long long width = static_cast<long long>(parameters.cellWidth) * parameters.columns;
    const long long height = static_cast<long long>(parameters.cellHeight) * parameters.rows +
                             (parameters.addTitle ? titleLineHeight + parameters.margin : 0);
    constexpr long long kLargest = std::numeric_limits<int>::max();
    if (width > kLargest || height > kLargest)
        throw SheetTooLarge(width, height);
}

std::runtime_error OutOfMemory(const SheetLayout& layout) {
    return std::runtime_error("Out of memory while composing a sheet of " +
                              std::to_string(layout.sheetWidth) + " x " +
                              std::to_string(layout.sheetHeight) + " pixels");
}

QImage CreateSheet(const SheetLayout& layout) {
    if (layout.sheetWidth < 1 || layout.sheetHeight < 1) {
        throw SheetTooLarge(layout.sheetWidth, layout.sheetHeight);
    }
    QImage sheet(layout.sheetWidth, layout.sheetHeight, QImage::Format_RGB32);
    if (sheet.isNull()) {
        throw OutOfMemory(layout);
    }
    return sheet;
}

// Writes one line of text with the top of its line box at (x, y), nothing behind the glyphs.
void WriteText(QImage& sheet, const QFont& font, QRgb colour, int x, int y, const QString& text) {
    QPainter painter(&sheet);
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(colour));
    painter.drawText(x, y + QFontMetrics(font).ascent(), text);
}

void DrawTitle(QImage& sheet, const IndexParameters& parameters, const SheetLayout& layout,
               const QFont& font) {
    const int width = QFontMetrics(font).horizontalAdvance(parameters.titleText);
    const TextPosition at = PlaceTitle(parameters, layout, width);
    WriteText(sheet, font, parameters.titleFont.color, at.x, at.y, parameters.titleText);
}

void DrawBackground(QImage& sheet, const IndexParameters& parameters) {
    const QImage picture = LoadPicture(parameters.backgroundFile);
    if (!picture.isNull())
        DrawBackgroundPicture(sheet, picture, parameters.backgroundLayout);
}

QString CaptionText(CaptionLine line, const Cell& cell) {
    switch (line) {
    case CaptionLine::Name:
        return QFile::decodeName(QByteArray::fromStdString(FileNamePart(cell.path)));
    case CaptionLine::Dimensions:
        return QStringLiteral("[%1]x[%2]").arg(cell.width).arg(cell.height);
    case CaptionLine::Size:
        return FormatFileSize(cell.path);
    }
    return {};
}

class CaptionWriter {
public:
    CaptionWriter(const IndexParameters& parameters, int lineHeight)
        : m_parameters(parameters), m_lines(EnabledCaptionLines(parameters)),
          m_font(ToQFont(parameters.infoFont)), m_metrics(m_font), m_lineHeight(lineHeight) {}

    void write(QImage& sheet, const Cell& cell) const {
        if (m_lines.empty())
            return;
        QPainter painter(&sheet);
        painter.setFont(m_font);
        painter.setPen(QColor::fromRgb(m_parameters.infoFont.color));
        const int cellLeft = cell.col * m_parameters.cellWidth;
        int y = cell.placement.captionTop;
        for (const CaptionLine line : m_lines) {
            const QString text = CaptionText(line, cell);
            const int x = CaptionX(m_parameters, cellLeft, m_metrics.horizontalAdvance(text));
            painter.drawText(x, y + m_metrics.ascent(), text);
            y += m_lineHeight;
        }
    }

private:
    const IndexParameters& m_parameters;
    std::vector<CaptionLine> m_lines;
    QFont m_font;
    QFontMetrics m_metrics;
    int m_lineHeight;
};

std::vector<Cell> PlaceCells(const IndexParameters& parameters,
                             const std::vector<std::string>& photoList, const PhotoArea& area,
                             int lineHeight, int titleBand) {
    const long long cellCount = static_cast<long long>(parameters.rows) * parameters.columns;
    const size_t count = static_cast<size_t>(
        std::min<long long>(cellCount, static_cast<long long>(photoList.size())));
    std::vector<Cell> cells(count);
    for (size_t j = 0; j < count; ++j) {
        Cell& cell = cells[j];
        const std::string& entry = photoList[j];
        cell.path = EntryPath(entry);
        cell.width = EntryWidth(entry);
        cell.height = EntryHeight(entry);
        cell.row = static_cast<int>(j / parameters.columns);
        cell.col = static_cast<int>(j % parameters.columns);
        cell.placement = PlaceCell(parameters, area, lineHeight, titleBand, cell.row, cell.col,
                                   cell.width, cell.height);
    }
    return cells;
}

std::vector<DecodeJob> DecodeJobs(const std::vector<Cell>& cells) {
    std::vector<DecodeJob> jobs;
    jobs.reserve(cells.size());
    for (const Cell& cell : cells) {
        DecodeJob job{cell.path, 0, 0};
        if (cell.placement.photo) {
            job.width = std::max(0, cell.placement.photo->width());
            job.height = std::max(0, cell.placement.photo->height());
        }
        jobs.push_back(std::move(job));
    }
    return jobs;
}

// The white rectangle a sketch draws where the photo would be.
void DrawPlaceholder(QImage& sheet, const Cell& cell) {
    if (cell.placement.photo) {
        FillRect(sheet, *cell.placement.photo, kWhite);
    }
}

void DrawDecodedPhoto(QImage& sheet, const Cell& cell, OrderedDecoder& decoder, std::size_t index,
                      const ComposeOptions& options) {
    QImage photo;
    try {
        photo = decoder.take(index);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        if (!options.onPhotoFailed) {
            throw;
        }
        options.onPhotoFailed(cell.path, error.what());
        DrawPlaceholder(sheet, cell);
        return;
    }
    if (cell.placement.photo && !photo.isNull()) {
        DrawPicture(sheet, photo, cell.placement.photo->left, cell.placement.photo->top);
    }
}

void DrawCells(QImage& sheet, const std::vector<Cell>& cells, const CaptionWriter& captions,
               ComposeMode mode, const ComposeOptions& options) {
    std::unique_ptr<OrderedDecoder> decoder;
    if (mode != ComposeMode::Sketch) {
        const int threads = DecodingThreads(options.jobs);
        decoder = std::make_unique<OrderedDecoder>(DecodeJobs(cells), threads,
                                                   threads * kLookaheadPerThread);
    }
    const int total = static_cast<int>(cells.size());
    for (int j = 0; j < total; ++j) {
        const Cell& cell = cells[j];
        if (decoder) {
            DrawDecodedPhoto(sheet, cell, *decoder, static_cast<std::size_t>(j), options);
        } else {
            DrawPlaceholder(sheet, cell);
        }
        captions.write(sheet, cell);
        if (options.onProgress)
            options.onProgress(j + 1, total);
    }
}

// Everything after the size is known: the sheet's pixels, background, title and cells.
QImage DrawSheet(const IndexParameters& parameters, const SheetLayout& layout,
                 const QFont& titleFont, const std::vector<std::string>& photoList,
                 ComposeMode mode, const ComposeOptions& options) {
    QImage sheet = CreateSheet(layout);
    FillRect(sheet, {0, 0, layout.sheetWidth, layout.sheetHeight}, parameters.backgroundColor);
    if (mode != ComposeMode::Sketch && parameters.useBackgroundFile &&
        !parameters.backgroundFile.empty())
        DrawBackground(sheet, parameters);
    if (layout.titleBand > 0)
        DrawTitle(sheet, parameters, layout, titleFont);

    const int lineHeight = TextHeight(ToQFont(parameters.infoFont));
    const PhotoArea area = ComputePhotoArea(parameters, lineHeight);
    const std::vector<Cell> cells =
        PlaceCells(parameters, photoList, area, lineHeight, layout.titleBand);
    DrawCells(sheet, cells, CaptionWriter(parameters, lineHeight), mode, options);
    return sheet;
}

} // namespace

QImage ComposeIndex(const IndexParameters& parameters, const std::vector<std::string>& photoList,
                    ComposeMode mode, const ComposeOptions& options) {
    const QFont titleFont = ToQFont(parameters.titleFont);
    const int titleLineHeight = parameters.addTitle ? TextHeight(titleFont) : 0;
    CheckSheetFitsIntegers(parameters, titleLineHeight);
    const SheetLayout layout = ComputeSheetLayout(parameters, titleLineHeight);
    if (options.onSizeKnown)
        options.onSizeKnown(QSize(layout.sheetWidth, layout.sheetHeight));
    try {
        return DrawSheet(parameters, layout, titleFont, photoList, mode, options);
    } catch (const std::bad_alloc&) {
        throw OutOfMemory(layout);
    }
}

QString SheetSizeLabel(QSize size) {
    return QStringLiteral("Wymiary Indeksu : [%1]x[%2]").arg(size.width()).arg(size.height());
}

} // namespace morvel
