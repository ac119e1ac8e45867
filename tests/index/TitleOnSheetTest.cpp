// A title far wider than its sheet is drawn only where it reaches the sheet, and draws exactly as
// the whole line does.
#include "index/SheetComposition.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace morvel {
namespace {

constexpr int kSheetWidth = 1200;
constexpr int kPixelSize = 160;

// The size is given in pixels rather than points, so the text widths set against kSheetWidth do
// not depend on the screen's resolution.
QFont TitleFont(bool italic) {
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(kPixelSize);
    font.setItalic(italic);
    return font;
}

// The line drawn as the sheet draws its title: its box's top-left corner at (x, one line down).
QImage Drawn(const QFont& font, qreal x, const QString& text) {
    const QFontMetrics metrics(font);
    // Three lines high with the text in the middle one, so ink that reaches above or below its own
    // line still lands in the image and takes part in the comparison.
    QImage sheet(kSheetWidth, 3 * metrics.height(), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // drawText takes the baseline and not the top of the box, so the ascent is added to the one
    // empty line above.
    painter.drawText(QPointF(x, metrics.height() + metrics.ascent()), text);
    return sheet;
}

QString Repeated(const QString& piece, int times) {
    QString text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

struct TitleCase {
    const char* name;
    QString text;
    int x;
    bool italic;
    bool cut; // whether only the line's start is drawn
};

TEST(TitleOnSheetTest, ALongLeftToRightLineIsCutPastTheEdgeAndDrawsTheSame) {
    // Hebrew and Arabic run right to left, so the start of such a string is not its left end.
    // Those rows expect the whole text back although it is far wider than the sheet.
    const TitleCase cases[] = {
        {"latin", Repeated(QStringLiteral("Zażółć gęślą jaźń "), 40), 0, false, true},
        {"italic, ink past the advance", Repeated(QStringLiteral("fffjW "), 120), 30, true, true},
        {"ligatures and marks", Repeated(QStringLiteral("ffi fl e\u0301o\u0308 "), 80), 5, false,
         true},
        {"starting left of the sheet", Repeated(QStringLiteral("Tytuł 12 "), 200), -4000, false,
         true},
        {"centred, far wider than the sheet", Repeated(QStringLiteral("Zażółć gęślą jaźń "), 120),
         -80000, true, true},
        {"fits on the sheet", QStringLiteral("Krótki"), 10, false, false},
        {"ends just past the edge", Repeated(QStringLiteral("ab"), 8), 900, false, false},
        {"hebrew", Repeated(QStringLiteral("\u05e9\u05dc\u05d5\u05dd "), 80), 0, false, false},
        {"latin then arabic", Repeated(QStringLiteral("abc "), 80) + QStringLiteral("\u0633\u0644"),
         0, false, false},
    };
    for (const TitleCase& row : cases) {
        SCOPED_TRACE(row.name);
        const QFont font = TitleFont(row.italic);
        const QFontMetrics metrics(font);
        const int width = metrics.horizontalAdvance(row.text);
        const TextPiece kept = TextOnSheet(row.text, font, row.x, width, kSheetWidth);
        EXPECT_TRUE(row.text.contains(kept.text));
        if (row.cut) {
            // A quarter is a bound that a token cut would miss: the first row has 40 pieces of 18
            // characters, 720 in all, so fewer than 180 may be left.
            EXPECT_LT(kept.text.size(), row.text.size() / 4);
        } else {
            EXPECT_EQ(kept.text, row.text);
            EXPECT_EQ(kept.x, row.x);
        }
        // The piece is drawn at its own x and the whole line at the row's. Equal images mean that
        // the cut changed no pixel, not even in letters that join or overhang near the edge.
        EXPECT_TRUE(Drawn(font, kept.x, kept.text) == Drawn(font, row.x, row.text));
    }
}

} // namespace
} // namespace morvel
