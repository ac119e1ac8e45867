/*
 * Paints a row from left to right, with the order of the steps doing the clipping: the file name
 * is written at full length, the second column's background then covers whatever ran past the
 * divider, and the dimensions go on top. Both fills use the one colour that RowColour picks from
 * the row's index and selection.
 */
#include "gui/list/PhotoRowPainter.h"

#include "photolist/FileNamePart.h"

#include <QFile>
#include <QFontMetrics>
#include <QPainter>

namespace morvel {

namespace {

constexpr int kTextIndent = 2;
constexpr int kDividerGap = 2;

int LessSix(int byte) {
    // The mask wraps a negative difference: 3 gives -3, which becomes 253, while 255 simply gives
    // 249.
    return (byte - 6) & 0xFF;
}

QString OnScreen(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

void WriteAt(QPainter& canvas, int x, int top, const QString& text) {
    // drawText places the baseline, so the ascent is added to bring the top of the line to the
    // given height.
    canvas.drawText(QPoint(x, top + canvas.fontMetrics().ascent()), text);
}

} // namespace

QRgb DarkerShade(QRgb colour) {
    return qRgb(LessSix(qRed(colour)), LessSix(qGreen(colour)), LessSix(qBlue(colour)));
}

QRgb RowColour(int index, bool selected, QRgb listColour) {
    const QRgb light = selected ? kSelectionColour : listColour;
    // For selected rows, 215, 234, 255 stays as it is on odd rows and becomes 209, 228, 249 on
    // even ones.
    return index % 2 == 0 ? DarkerShade(light) : light;
}

void PaintPhotoRow(QPainter& canvas, const PhotoRow& row, const PhotoListLook& look) {
    const QColor colour = QColor::fromRgb(RowColour(row.index, row.selected, look.listColour));
    const QRect& rect = row.rect;
    canvas.fillRect(rect, colour);
    canvas.setPen(Qt::black);

    const int nameLeft = rect.left() + kTextIndent;
    WriteAt(canvas, nameLeft, rect.top(), OnScreen(FileNamePart(row.photo.path)));

    // The second column starts 2 pixels before the divider; a first section narrower than that
    // lets it start left of the row.
    const int dimensionsLeft = rect.left() + look.nameColumnWidth - kDividerGap;
    // When the first section reaches past the row's right edge there is nothing to cover, and the
    // rectangle would be inverted.
    if (dimensionsLeft <= rect.right()) {
        canvas.fillRect(QRect(QPoint(dimensionsLeft, rect.top()), rect.bottomRight()), colour);
    }
    const QString dimensions = QStringLiteral(" [%1]x[%2]")
                                   .arg(OnScreen(std::to_string(row.photo.width)),
                                        OnScreen(std::to_string(row.photo.height)));
    WriteAt(canvas, dimensionsLeft, rect.top(), dimensions);
}

} // namespace morvel
