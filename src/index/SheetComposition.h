#pragma once

#include "index/CellLayout.h"
#include "index/Composer.h"
#include "index/SheetParameters.h"
#include "photolist/PhotoMetadata.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QSize>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace morvel {

class OrderedDecoder;
struct DecodeJob;

// "Out of memory while composing a sheet of W x H pixels"
std::runtime_error OutOfMemoryComposing(QSize sheetSize);

// Told of every band of a sheet once it is drawn (Format_RGB32 sheet rows from top on), before it
// goes anywhere else; it may throw to stop the drawing.
using SheetBandHook = std::function<void(const QImage& band, int top)>;

// The photo of a cell, taken from the decoder. A photo that cannot be decoded is passed to the
// options' onPhotoFailed with the photo's path, and gives nullopt; without onPhotoFailed the
// failure is thrown on. Running out of memory is always thrown on.
std::optional<QImage> TakeDecodedPhoto(OrderedDecoder& decoder, std::size_t index,
                                       const std::string& path, const ComposeOptions& options);

// One photo's cell on the sheet, and the rows it draws on: its photo and its caption lines with
// room for glyphs that reach past their line boxes.
struct PlacedCell {
    std::string path;
    int width = 0;
    int height = 0;
    std::optional<PhotoMetadata> metadata; // read when the captions need it
    int row = 0;
    int col = 0;
    CellPlacement placement;
    int inkTop = 0;    // first sheet row the cell may draw on
    int inkBottom = 0; // one past the last
};

// A caption line's text for the cell: its file name, "[w]x[h]", its file size, or a field of its
// metadata (empty when the photo does not have it).
QString CaptionText(CaptionLine line, const PlacedCell& cell);

// The text as a cell writes it: a metadata line cut at the end to the cell's width between its
// margins with "…", and the name cut in its middle when the parameters say so; the other lines
// as they are (they may reach into the neighbouring cells).
QString FittedCaptionText(CaptionLine line, const PlacedCell& cell,
                          const SheetParameters& parameters, const QFontMetrics& metrics);

// A piece of a line of text and where it starts.
struct TextPiece {
    QString text;
    qreal x = 0;
};

// The part of a line of text whose box starts at x that draws on a sheet sheetWidth wide exactly
// as the whole line does, and where that part starts: for left-to-right text, the line without
// the characters that lie well before the sheet's left edge or past its right edge, where neither
// the glyphs' ink nor their shaping can reach onto the sheet (and only where the part measures
// alone as it does within the line); any other line whole at x. width is the whole line's
// horizontalAdvance.
TextPiece TextOnSheet(const QString& text, const QFont& font, int x, int width, int sheetWidth);

// The index sheet of a photo list, drawn a band of rows at a time: any band comes out exactly as
// the same rows of the whole sheet (colour, background picture, title, photos or placeholders,
// captions, with text reaching into neighbouring cells drawn in list order). Only the band and the
// photos of the cells it touches are held, so a sheet of any size is drawn in bounded memory.
// Bands are asked for from the top down: each band starts at or below the previous one's top.
class SheetComposition {
public:
    // Lays the sheet out; throws like ComposeSheet for a sheet too large for one picture.
    SheetComposition(const SheetParameters& parameters, const std::vector<Photo>& photoList,
                     ComposeMode mode, ComposeOptions options = {});
    ~SheetComposition();
    SheetComposition(const SheetComposition&) = delete;
    SheetComposition& operator=(const SheetComposition&) = delete;

    QSize size() const { return QSize(m_layout.sheetWidth, m_layout.sheetHeight); }
    int cellCount() const { return int(m_cells.size()); }

    // Draws sheet rows top .. top + band.height() - 1 into band, a Format_RGB32 image as wide as
    // the sheet. Reports progress (cells whose rows are all drawn) through the options.
    void drawBand(QImage& band, int top);

    // The whole sheet in one picture, drawn in bands of about a cell row straight into its own
    // rows, each band passed to onBand when given.
    QImage drawWhole(const SheetBandHook& onBand = {});

    // The layout, for painters that draw the sheet elsewhere than into bands (PaintSheetPage).
    const SheetParameters& parameters() const { return m_parameters; }
    ComposeMode mode() const { return m_mode; }
    const SheetLayout& layout() const { return m_layout; }
    const std::vector<PlacedCell>& cells() const { return m_cells; }
    const std::vector<CaptionLine>& captionLines() const { return m_captionLines; }
    int captionLineHeight() const { return m_lineHeight; }
    const QImage& backgroundPicture() const { return m_backgroundPicture; }
    // A decode job for every cell in list order: its photo at its drawn size, read with the
    // photo options; a cell that draws no photo has a job of size 0.
    std::vector<DecodeJob> decodeJobs() const;

    // Says that only these sheet rows (rising) will be drawn, before the first band: photos of
    // cells that none of them touches are then never decoded.
    void drawOnlyRows(const std::vector<int>& rows);

private:
    void placeCells(const std::vector<Photo>& photoList);
    void drawBackground(QImage& band, int top) const;
    void drawTitle(QImage& band, int top) const;
    void drawCell(QImage& band, int top, std::size_t index);
    void drawPhoto(QImage& band, int top, std::size_t index);
    void writeCaptions(QImage& band, int top, const PlacedCell& cell) const;
    void forgetCellsAbove(int top);
    void reportProgress(int bandBottom);

    SheetParameters m_parameters;
    ComposeMode m_mode;
    ComposeOptions m_options;
    QFont m_titleFont;
    QFontMetrics m_titleMetrics;
    TextPosition m_titleAt;   // the title line's box, laid out once
    TextPiece m_titleOnSheet; // the part of the title that draws on the sheet
    QFont m_captionFont;
    QFontMetrics m_captionMetrics;
    int m_lineHeight = 0;
    int m_textSlack = 0; // rows above and below a line of text where its glyphs may reach
    SheetLayout m_layout;
    std::vector<CaptionLine> m_captionLines;
    std::vector<PlacedCell> m_cells;
    std::vector<int> m_lowestTopFrom;   // per cell: the least inkTop of it and every later cell
    std::vector<int> m_highestBottomTo; // per cell: the greatest inkBottom of it and every earlier
    QImage m_backgroundPicture;
    void startDecoding();

    std::unique_ptr<OrderedDecoder> m_decoder;
    std::vector<bool> m_cellWanted;         // cells whose photos are decoded; empty: every cell
    std::map<std::size_t, QImage> m_photos; // decoded photos of cells still to be drawn on
    std::set<std::size_t> m_failed;         // of those, the ones that could not be decoded
    std::size_t m_cellsDone = 0;
};

} // namespace morvel
