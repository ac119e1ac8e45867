/*
 * Lays out one index sheet and draws it into images band by band. The constructor settles the
 * layout, the title and, for each cell, its place and the span of rows it may mark; drawBand uses
 * those spans to pick the cells a band needs. In full mode the first cell drawn starts the
 * decoding threads, and a photo is kept until the bands have passed its cell. Bands therefore have
 * to be drawn from top to bottom, and drawOnlyRows has to be called before the first of them.
 */
#include "index/SheetComposition.h"

#include "index/FileSizeText.h"
#include "index/FontSpec.h"
#include "index/OrderedDecoder.h"
#include "photolist/FileNamePart.h"
#include "photolist/MetadataReader.h"
#include "photolist/MetadataText.h"
#include "picture/PictureFile.h"
#include "picture/Raster.h"

#include <QFile>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>

namespace morvel {

namespace {

// Decoded photos a worker may hold ahead of the drawing, per thread.
constexpr int kLookaheadPerThread = 2;

// Takes long long because the sizes reported may be ones that do not fit an int.
std::runtime_error SheetTooLarge(long long width, long long height) {
    return std::runtime_error("Cannot create an index sheet of " + std::to_string(width) + " x " +
                              std::to_string(height) +
                              " pixels: it is too large for memory or for one picture");
}

// Grids whose pixel size does not even fit the integers the layout is computed in.
void CheckSheetFitsIntegers(const SheetParameters& parameters, int titleLineHeight) {
    // The cast comes before the multiplication; in int the product could overflow before it is
    // compared.
    const long long width = static_cast<long long>(parameters.cellWidth) * parameters.columns;
    const long long height = static_cast<long long>(parameters.cellHeight) * parameters.rows +
                             (parameters.addTitle ? titleLineHeight + parameters.margin : 0);
    constexpr long long kLargest = std::numeric_limits<int>::max();
    if (width > kLargest || height > kLargest) {
        throw SheetTooLarge(width, height);
    }
}

// Writes one line of text with the top of its line box at (x, y) of the sheet into the band that
// starts at sheet row top; nothing behind the glyphs.
void WriteText(QPainter& painter, const QFontMetrics& metrics, int x, int y, int top,
               const QString& text) {
    // Turns a sheet row into a band row: text at sheet row 1000 with an ascent of 12 gets its
    // baseline at row 52 of a band that starts at 960.
    painter.drawText(x, y - top + metrics.ascent(), text);
}

// The result may begin above the band or end below it: sheet rows 900 to 1100 become -60 to 140 in
// a band that starts at 960.
PixelRect Shifted(const PixelRect& rect, int top) {
    return {rect.left, rect.top - top, rect.right, rect.bottom - top};
}

// The tiled background: every band row repeats the picture row its sheet row falls on.
void TileBand(QImage& band, int top, const QImage& picture) {
    // The rows are copied as raw bytes below, so picture and band must share one pixel layout of
    // four bytes. The band is expected to be RGB32 already.
    const QImage source = picture.format() == QImage::Format_RGB32
                              ? picture
                              : picture.convertToFormat(QImage::Format_RGB32);
    const int width = band.width();
    const int pictureWidth = source.width();
    const size_t pixel = sizeof(QRgb);
    for (int y = 0; y < band.height(); ++y) {
        uchar* row = band.scanLine(y);
        // With a picture 300 rows high, row 5 of a band at 960 is sheet row 965 and repeats
        // picture row 65. Counting from the sheet's top makes the pattern join across bands.
        const uchar* sourceRow = source.constScanLine((top + y) % source.height());
        for (int x = 0; x < width; x += pictureWidth) {
            // The last copy is cut to the pixels left in the row, which keeps it from writing past
            // the row's end.
            std::memcpy(row + pixel * size_t(x), sourceRow,
                        pixel * size_t(std::min(pictureWidth, width - x)));
        }
    }
}

} // namespace

QString CaptionText(CaptionLine line, const PlacedCell& cell) {
    // The lines that need no metadata come first, so that they have a text even for a cell without
    // any; the second switch runs only once the metadata is known to be there.
    switch (line) {
    case CaptionLine::Name:
        // The path holds the file system's bytes, which decodeName turns into text by the
        // platform's rule for file names.
        return QFile::decodeName(QByteArray::fromStdString(FileNamePart(cell.path)));
    case CaptionLine::Dimensions:
        return QStringLiteral("[%1]x[%2]").arg(cell.width).arg(cell.height);
    case CaptionLine::Size:
        return FormatFileSize(cell.path);
    default:
        break;
    }
    if (!cell.metadata) {
        return {};
    }
    const PhotoMetadata& metadata = *cell.metadata;
    switch (line) {
    case CaptionLine::Date:
        return metadata.captured ? CaptureTimeText(*metadata.captured) : QString();
    case CaptionLine::Camera:
        return QString::fromStdString(metadata.camera);
    case CaptionLine::Lens:
        return QString::fromStdString(metadata.lens);
    case CaptionLine::Exposure:
        return ExposureText(metadata);
    case CaptionLine::Title:
        return QString::fromStdString(metadata.title);
    case CaptionLine::Rating:
        return RatingText(metadata.rating);
    default:
        break;
    }
    return {};
}

QString FittedCaptionText(CaptionLine line, const PlacedCell& cell,
                          const SheetParameters& parameters, const QFontMetrics& metrics) {
    const QString text = CaptionText(line, cell);
    // A cell 200 wide with margins of 10 leaves 180 for the text. Margins wider than the cell
    // would make this negative, hence the floor of zero.
    const int width = std::max(0, parameters.cellWidth - 2 * parameters.margin);
    if (line == CaptionLine::Name) {
        // Cut in the middle, so that the start of the name and its extension both stay readable.
        return parameters.elideNames ? metrics.elidedText(text, Qt::ElideMiddle, width) : text;
    }
    if (CaptionLineEntryOf(line).fromMetadata) {
        return metrics.elidedText(text, Qt::ElideRight, width);
    }
    // Dimensions and file size are returned whole, even when they are wider than the cell.
    return text;
}

// Cuts a long line down to the characters that can show between the sheet's edges, and gives the x
// at which that piece has to be drawn. width is the advance of the whole line. Where a cut could
// change the look of the text, or would gain little, the whole line is returned.
TextPiece TextOnSheet(const QString& text, const QFont& font, int x, int width, int sheetWidth) {
    const TextPiece whole{text, qreal(x)};
    const QFontMetricsF metrics(font);
    // Ink may reach past a glyph's advance, and shaping (kerning, ligatures, marks) may look a
    // few characters around: a cut keeps both this far and this many characters beyond the
    // sheet's edges.
    const qreal inkSlack = 2 * metrics.height();
    constexpr qsizetype kContextCharacters = 32;
    // With x at -5000, a sheet 1000 wide and a slack of 40, the visible stretch of the line runs
    // from 4960 to 6040.
    const qreal visibleLeft = -x - inkSlack; // in the line's own coordinates
    const qreal visibleRight = qreal(sheetWidth) - x + inkSlack;
    // Nothing to gain when the line passes neither edge, or when it is no longer than the context
    // kept on both sides, 64 characters.
    if ((width <= visibleRight && visibleLeft <= 0) || text.size() <= 2 * kContextCharacters) {
        return whole;
    }
    // Walks whole code points, since a character beyond the first 65536 takes two QChars and has
    // no direction when seen by halves.
    for (const char32_t c : text.toUcs4()) {
        switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
        case QChar::DirFSI:
            return whole; // the line's order is not its characters' order
        default:
            break;
        }
    }
    const auto advance = [&](qsizetype count) {
        return metrics.horizontalAdvance(text, int(count));
    };
    // The fewest characters whose advance, shaped within the whole line, passes a point.
    const auto charactersPast = [&](qreal point) {
        // A binary search, which relies on the advance growing with the count. The answer lies
        // between low and high throughout, and is the full length when no prefix passes the point.
        qsizetype low = 0;
        qsizetype high = text.size();
        while (low < high) {
            const qsizetype middle = low + (high - low) / 2;
            if (advance(middle) > point) {
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        return low;
    };
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    // The character that passes the point is itself visible, hence the 1 taken off. If each
    // character is 10 wide, 4960 is passed at 497 characters and the cut starts at 497 - 1 - 32 =
    // 464.
    qsizetype first = std::max<qsizetype>(0, charactersPast(visibleLeft) - 1 - kContextCharacters);
    if (first > 0) {
        graphemes.setPosition(first);
        // Moves outward to the start of a grapheme, so that a letter is not parted from its marks;
        // this can only make the piece longer.
        if (!graphemes.isAtBoundary() && graphemes.toPreviousBoundary() < 0) {
            return whole;
        }
        first = graphemes.position();
    }
    // The same to the right: in that example 6040 is passed at 605 characters, and the piece ends
    // at 637.
    qsizetype end = std::min(text.size(), charactersPast(visibleRight) + kContextCharacters);
    if (end < text.size()) {
        graphemes.setPosition(end);
        if (!graphemes.isAtBoundary() && graphemes.toNextBoundary() < 0) {
            return whole;
        }
        end = graphemes.position();
    }
    // An empty piece, or one that covers the whole line, is no cut.
    if (first >= end || (first == 0 && end >= text.size())) {
        return whole;
    }
    // The piece starts where its first character stood in the line: -5000 + 4640 = -360 in the
    // example.
    const TextPiece piece{text.mid(first, end - first), x + advance(first)};
    // Measured alone it must come out as it does within the line, or the cut is not taken.
    if (metrics.horizontalAdvance(piece.text) != advance(end) - advance(first)) {
        return whole;
    }
    return piece;
}

std::runtime_error OutOfMemoryComposing(QSize sheetSize) {
    return std::runtime_error("Out of memory while composing a sheet of " +
                              std::to_string(sheetSize.width()) + " x " +
                              std::to_string(sheetSize.height()) + " pixels");
}

std::optional<QImage> TakeDecodedPhoto(OrderedDecoder& decoder, std::size_t index,
                                       const std::string& path, const ComposeOptions& options) {
    try {
        return decoder.take(index);
    } catch (const std::bad_alloc&) {
        // Running out of memory concerns the whole sheet and not one photo, so it is not given to
        // onPhotoFailed. This handler must stand before the next one, which would catch bad_alloc
        // too.
        throw;
    } catch (const std::exception& error) {
        // Without a callback nobody would learn of the failure, so the exception goes on to the
        // caller.
        if (!options.onPhotoFailed) {
            throw;
        }
        // The callback may throw to stop the drawing; its exception passes out of here.
        options.onPhotoFailed(path, error.what());
    }
    return std::nullopt;
}

SheetComposition::SheetComposition(const SheetParameters& parameters,
                                   const std::vector<Photo>& photoList, ComposeMode mode,
                                   ComposeOptions options)
    : m_parameters(parameters), m_mode(mode), m_options(std::move(options)),
      m_titleFont(ToQFont(parameters.titleFont)), m_titleMetrics(m_titleFont),
      m_captionFont(ToQFont(parameters.captionFont)), m_captionMetrics(m_captionFont),
      m_lineHeight(TextHeight(m_captionFont)), m_captionLines(EnabledCaptionLines(parameters)) {
    // Zero without a title, so that the title font has no say in the layout then.
    const int titleLineHeight = parameters.addTitle ? TextHeight(m_titleFont) : 0;
    // Must come before ComputeSheetLayout, which works in int.
    CheckSheetFitsIntegers(parameters, titleLineHeight);
    m_layout = ComputeSheetLayout(parameters, titleLineHeight);
    if (m_layout.sheetWidth < 1 || m_layout.sheetHeight < 1) {
        throw SheetTooLarge(m_layout.sheetWidth, m_layout.sheetHeight);
    }
    // Measured, placed and cut once here, since drawTitle runs again for each band.
    if (m_layout.titleBand > 0) {
        const int width = m_titleMetrics.horizontalAdvance(parameters.titleText);
        m_titleAt = PlaceTitle(parameters, m_layout, width);
        m_titleOnSheet =
            TextOnSheet(parameters.titleText, m_titleFont, m_titleAt.x, width, m_layout.sheetWidth);
    }
    // Told before the cells are placed, because that step may read the metadata of many files. An
    // exception from the callback ends the construction before that work.
    if (m_options.onSizeKnown) {
        m_options.onSizeKnown(size());
    }
    placeCells(photoList);
    // A sketch has its cells placed but does without the background picture, so a missing or
    // broken picture file cannot make it fail.
    if (mode == ComposeMode::Sketch) {
        return;
    }
    if (parameters.useBackgroundFile && !parameters.backgroundFile.empty()) {
        m_backgroundPicture = LoadPicture(parameters.backgroundFile);
    }
}

// rows must be sorted upwards for the search below. The choice only affects which photos are
// decoded, and startDecoding reads it once.
void SheetComposition::drawOnlyRows(const std::vector<int>& rows) {
    m_cellWanted.assign(m_cells.size(), false);
    for (size_t j = 0; j < m_cells.size(); ++j) {
        // Finds the first wanted row at or below the cell's top: for ink from 100 to 300 and rows
        // 50 and 320 that is 320, past the bottom, so the cell is not wanted.
        const auto first = std::lower_bound(rows.begin(), rows.end(), m_cells[j].inkTop);
        m_cellWanted[j] = first != rows.end() && *first < m_cells[j].inkBottom;
    }
}

std::vector<DecodeJob> SheetComposition::decodeJobs() const {
    std::vector<DecodeJob> jobs;
    jobs.reserve(m_cells.size());
    for (const PlacedCell& cell : m_cells) {
        // A cell without a photo rectangle still gets a job, of size 0 x 0, so that job numbers
        // and cell numbers stay the same.
        DecodeJob job{cell.path, 0, 0, m_parameters.photos};
        if (cell.placement.photo) {
            job.width = std::max(0, cell.placement.photo->width());
            job.height = std::max(0, cell.placement.photo->height());
        }
        jobs.push_back(std::move(job));
    }
    return jobs;
}

// The workers start with the first band, so that they decode only the photos to be drawn.
void SheetComposition::startDecoding() {
    std::vector<DecodeJob> jobs = decodeJobs();
    // If drawOnlyRows was never called the list is empty and the jobs keep their sizes. Unwanted
    // jobs are emptied, not removed, because photos are taken by cell number.
    for (size_t j = 0; j < m_cellWanted.size(); ++j) {
        if (!m_cellWanted[j]) {
            jobs[j].width = jobs[j].height = 0;
        }
    }
    const int threads = DecodingThreads(m_options.jobs);
    m_decoder = std::make_unique<OrderedDecoder>(
        std::move(jobs), threads, threads * kLookaheadPerThread, m_options.loadPhoto);
}

// Defined here, where OrderedDecoder is a complete type, as std::unique_ptr needs in order to
// delete it.
SheetComposition::~SheetComposition() = default;

void SheetComposition::placeCells(const std::vector<Photo>& photoList) {
    const PhotoArea area = ComputePhotoArea(m_parameters, m_lineHeight);
    // Widened before the product, for the same reason as in CheckSheetFitsIntegers.
    const long long cellCount = static_cast<long long>(m_parameters.rows) * m_parameters.columns;
    // Photos beyond the grid are left out and spare cells are not created: a grid of 5 x 4 takes
    // 20 of 23 photos, but has 7 cells for 7 photos.
    const size_t count = static_cast<size_t>(
        std::min<long long>(cellCount, static_cast<long long>(photoList.size())));
    // Glyphs may reach past their line boxes: a line's height of room above and below.
    m_textSlack = m_lineHeight + m_captionMetrics.height();
    const int slack = m_textSlack;
    const int captionRows = int(m_captionLines.size()) * m_lineHeight;
    const bool readsMetadata = CaptionsNeedMetadata(m_parameters);
    m_cells.resize(count);
    for (size_t j = 0; j < count; ++j) {
        PlacedCell& cell = m_cells[j];
        const Photo& photo = photoList[j];
        cell.path = photo.path;
        cell.width = photo.width;
        cell.height = photo.height;
        if (readsMetadata) {
            // The file is read only when the photo does not already carry its metadata, and only
            // when a caption asks for it.
            cell.metadata = photo.metadata ? *photo.metadata : ReadPhotoMetadata(photo.path);
        }
        // Row by row from the left: with 5 columns, photo 7 goes to row 1, column 2.
        cell.row = static_cast<int>(j / m_parameters.columns);
        cell.col = static_cast<int>(j % m_parameters.columns);
        cell.placement = PlaceCell(m_parameters, area, m_lineHeight, m_layout.titleBand, cell.row,
                                   cell.col, cell.width, cell.height);
        // Starts as a reversed span, top below bottom, so that the first thing drawn sets both
        // ends and a cell that draws nothing can be told afterwards.
        long long inkTop = std::numeric_limits<int>::max();
        long long inkBottom = std::numeric_limits<int>::min();
        if (cell.placement.photo) {
            inkTop = cell.placement.photo->top;
            inkBottom = cell.placement.photo->bottom;
        }
        if (captionRows > 0) {
            // With two lines of 14 from row 170 and a slack of 28, the captions may mark rows 142
            // to 226.
            inkTop = std::min<long long>(inkTop, (long long)cell.placement.captionTop - slack);
            inkBottom = std::max<long long>(inkBottom, (long long)cell.placement.captionTop +
                                                           captionRows + slack);
        }
        if (inkTop > inkBottom) { // draws nothing: an empty span where its row starts
            inkTop = inkBottom = static_cast<long long>(cell.row) * m_parameters.cellHeight;
        }
        cell.inkTop = int(std::clamp<long long>(inkTop, 0, m_layout.sheetHeight));
        // The lower limit is the top just stored, so a span never ends above its start, even when
        // it lies wholly off the sheet.
        cell.inkBottom = int(std::clamp<long long>(inkBottom, cell.inkTop, m_layout.sheetHeight));
    }
    // Spans differ within a row of cells, so neither their tops nor their bottoms are sorted by
    // themselves. These two lists are: the lowest top from a cell onwards and the greatest bottom
    // up to it, which lets drawBand use binary searches. Tops 10, 40, 20 become 10, 20, 20, and
    // bottoms 90, 50, 80 become 90, 90, 90.
    m_lowestTopFrom.resize(count);
    m_highestBottomTo.resize(count);
    // Runs backwards because each entry builds on the next one. The test comes before the
    // decrement, so the unsigned index ends cleanly at zero.
    for (size_t j = count; j-- > 0;) {
        m_lowestTopFrom[j] =
            std::min(m_cells[j].inkTop, j + 1 < count ? m_lowestTopFrom[j + 1] : m_cells[j].inkTop);
    }
    for (size_t j = 0; j < count; ++j) {
        m_highestBottomTo[j] =
            std::max(m_cells[j].inkBottom, j > 0 ? m_highestBottomTo[j - 1] : m_cells[j].inkBottom);
    }
}

void SheetComposition::drawBand(QImage& band, int top) {
    try {
        const int bottom = top + band.height();
        // Fills the whole band first; later layers cover it, and a reused band image keeps nothing
        // of its former content.
        FillRect(band, {0, 0, band.width(), band.height()}, m_parameters.backgroundColour);
        drawBackground(band, top);
        if (m_layout.titleBand > 0) {
            drawTitle(band, top);
        }
        // Done before drawing, so that photos no longer needed free their memory before new ones
        // are taken.
        forgetCellsAbove(top);
        // Cells that may draw on the band lie between the first whose rows reach below its top
        // and the last whose rows start above its bottom.
        const auto first =
            std::upper_bound(m_highestBottomTo.begin(), m_highestBottomTo.end(), top);
        const auto last = std::lower_bound(m_lowestTopFrom.begin(), m_lowestTopFrom.end(), bottom);
        for (auto j = size_t(first - m_highestBottomTo.begin());
             j < size_t(last - m_lowestTopFrom.begin()); ++j) {
            // The searches only narrow the range; a cell inside it may still miss the band, and
            // drawing it would take its photo too early.
            if (m_cells[j].inkTop < bottom && m_cells[j].inkBottom > top) {
                drawCell(band, top, j);
            }
        }
        reportProgress(bottom);
    } catch (const std::bad_alloc&) {
        // Covers the decoder as well, since TakeDecodedPhoto lets bad_alloc through.
        throw OutOfMemoryComposing(size());
    }
}

QImage SheetComposition::drawWhole(const SheetBandHook& onBand) {
    QImage sheet(size(), QImage::Format_RGB32);
    // QImage reports a failed allocation as a null image and not by throwing.
    if (sheet.isNull()) {
        throw OutOfMemoryComposing(size());
    }
    // Bands of about a cell row, drawn into the sheet's own rows, so that progress comes as the
    // cells are drawn.
    const int bandHeight = std::clamp(m_parameters.cellHeight, 16, 1024);
    // With cells 200 high, a sheet of 1030 rows is drawn in bands at 0, 200 and so on up to 1000,
    // the last one 30 rows high.
    for (int top = 0; top < sheet.height(); top += bandHeight) {
        const int height = std::min(bandHeight, sheet.height() - top);
        // The band is a view of the sheet's own memory and owns none, so what drawBand paints is
        // in the sheet at once. The sheet's line length is passed on because its rows may be
        // padded.
        QImage band(sheet.scanLine(top), sheet.width(), height, sheet.bytesPerLine(),
                    QImage::Format_RGB32);
        drawBand(band, top);
        if (onBand) {
            // Called with the band finished, while its view of the sheet is still alive.
            onBand(band, top);
        }
    }
    return sheet;
}

void SheetComposition::drawBackground(QImage& band, int top) const {
    if (m_backgroundPicture.isNull()) {
        return;
    }
    using Kind = BackgroundPlacement::Kind;
    // Worked out for the whole sheet and then shifted by top, so that the parts drawn in separate
    // bands meet without a seam.
    const BackgroundPlacement placement =
        PlaceBackground(m_parameters.backgroundLayout, m_backgroundPicture.width(),
                        m_backgroundPicture.height(), m_layout.sheetWidth, m_layout.sheetHeight);
    switch (placement.kind) {
    case Kind::Tiled:
        TileBand(band, top, m_backgroundPicture);
        break;
    case Kind::Natural:
        DrawPicture(band, m_backgroundPicture, placement.x, placement.y - top);
        break;
    case Kind::Stretched:
        StretchDraw(band, Shifted(placement.target, top), m_backgroundPicture);
        break;
    case Kind::None:
        break;
    }
}

void SheetComposition::drawTitle(QImage& band, int top) const {
    const int slack = 2 * m_titleMetrics.height();
    // Skips bands the title cannot reach, with room for glyphs that leave their line box: for a
    // title at 10 with a height of 20 the slack is 40, and bands from row 50 on are skipped.
    if (m_titleAt.y - slack >= top + band.height() || m_titleAt.y + slack <= top) {
        return;
    }
    QPainter painter(&band);
    painter.setFont(m_titleFont);
    painter.setPen(QColor::fromRgb(m_parameters.titleFont.colour));
    // A QPointF, because a cut title starts at a sum of advances that may fall between two pixels.
    painter.drawText(QPointF(m_titleOnSheet.x, m_titleAt.y - top + m_titleMetrics.ascent()),
                     m_titleOnSheet.text);
}

void SheetComposition::drawCell(QImage& band, int top, std::size_t index) {
    const PlacedCell& cell = m_cells[index];
    if (m_mode == ComposeMode::Full) {
        // Started here and not in the constructor, so that drawOnlyRows can still choose the
        // photos and a composition that is never drawn starts no threads.
        if (!m_decoder) {
            startDecoding();
        }
        drawPhoto(band, top, index);
    } else if (cell.placement.photo) {
        FillRect(band, Shifted(*cell.placement.photo, top), kWhite);
    }
    writeCaptions(band, top, cell);
}

void SheetComposition::drawPhoto(QImage& band, int top, std::size_t index) {
    const PlacedCell& cell = m_cells[index];
    // A cell may cross several bands, but its photo is taken from the decoder once; the later
    // bands find it here.
    auto taken = m_photos.find(index);
    if (taken == m_photos.end()) {
        std::optional<QImage> photo = TakeDecodedPhoto(*m_decoder, index, cell.path, m_options);
        if (!photo) {
            // Remembered apart from the image, because null alone does not tell a failed photo,
            // drawn white, from an empty result, which leaves the background showing.
            m_failed.insert(index);
        }
        taken = m_photos.emplace(index, std::move(photo).value_or(QImage())).first;
    }
    // Tested only after the photo is taken, so a cell without a rectangle also uses up its job.
    if (!cell.placement.photo) {
        return;
    }
    if (m_failed.count(index)) {
        FillRect(band, Shifted(*cell.placement.photo, top), kWhite); // as a sketch draws it
    } else if (!taken->second.isNull()) {
        DrawPicture(band, taken->second, cell.placement.photo->left,
                    cell.placement.photo->top - top);
    }
}

void SheetComposition::writeCaptions(QImage& band, int top, const PlacedCell& cell) const {
    const int bottom = top + band.height();
    std::optional<QPainter> painter; // begun for the first line that reaches the band
    const int cellLeft = cell.col * m_parameters.cellWidth;
    int y = cell.placement.captionTop;
    for (const CaptionLine line : m_captionLines) {
        // Decided line by line, so a band that cuts through a block of captions draws just the
        // lines that may reach it. A line near the edge is drawn in both bands, each showing its
        // own part.
        if (y - m_textSlack < bottom && y + m_lineHeight + m_textSlack > top) {
            if (!painter) {
                painter.emplace(&band);
                painter->setFont(m_captionFont);
                painter->setPen(QColor::fromRgb(m_parameters.captionFont.colour));
            }
            const QString text = FittedCaptionText(line, cell, m_parameters, m_captionMetrics);
            const int x =
                CaptionX(m_parameters, cellLeft, m_captionMetrics.horizontalAdvance(text));
            WriteText(*painter, m_captionMetrics, x, y, top, text);
        }
        // Also counts lines that were skipped, so the position of a line does not depend on the
        // band.
        y += m_lineHeight;
    }
}

// Photos of cells that no later band reaches are let go.
void SheetComposition::forgetCellsAbove(int top) {
    for (auto it = m_photos.begin(); it != m_photos.end();) {
        // A bottom equal to top is already past, as inkBottom is the first row after the cell's
        // ink. Going back to an earlier band would ask the decoder for the same photo again.
        if (m_cells[it->first].inkBottom <= top) {
            // Erased first, because it->first is gone once the photo's entry is.
            m_failed.erase(it->first);
            it = m_photos.erase(it);
        } else {
            ++it;
        }
    }
}

void SheetComposition::reportProgress(int bandBottom) {
    const std::size_t before = m_cellsDone;
    // Counts in list order and stops at the first unfinished cell: with bottoms 90, 210 and 80, a
    // band ending at 100 makes one cell done, though the third is finished too. The count can
    // therefore only grow.
    while (m_cellsDone < m_cells.size() && m_cells[m_cellsDone].inkBottom <= bandBottom) {
        ++m_cellsDone;
    }
    // Bands that finish no further cell stay silent, so the same count is not reported twice.
    if (m_options.onProgress && m_cellsDone != before) {
        m_options.onProgress(int(m_cellsDone), int(m_cells.size()));
    }
}

} // namespace morvel
