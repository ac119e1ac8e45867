// The look of the photo list: the column header, the row shades read back from the painted list,
// the file name cut before the second column, and the dimensions that follow the header divider.
#include "PhotoListFixture.h"

#include "gui/list/PhotoRowPainter.h"
#include "support/PhotoRecords.h"

#include <QHeaderView>
#include <QListView>
#include <QScrollBar>
#include <QTest>

namespace morvel::test {
namespace {

// Painted pixels are compared with these colours exactly, so a change of a shade in the painter
// has to be repeated here. Each darker shade is six less per byte: 255, 255, 253 becomes 249, 249,
// 247.
constexpr QRgb kList = qRgb(255, 255, 253);
constexpr QRgb kDarkerList = qRgb(249, 249, 247);
constexpr QRgb kSelection = qRgb(215, 234, 255);
constexpr QRgb kDarkerSelection = qRgb(209, 228, 249);
// Converts a screen row into image pixels; the probes below land on wrong rows if the list's row
// height changes.
constexpr int kRowHeight = 16;

// Turns a colour into text such as #fffffd, so a failed comparison prints two readable colours
// instead of two large integers.
std::string Hex(QRgb colour) {
    return QColor::fromRgb(colour).name().toStdString();
}

// Each byte wraps on its own without borrowing from its neighbour: 3 becomes 253, 5 becomes 255
// and 6 becomes 0. A clamped subtraction would give 0 for all three.
TEST(DarkerShade, TakesSixFromEachByteWrappingBelowZero) {
    const std::pair<QRgb, QRgb> cases[] = {
        {kList, kDarkerList},
        {kSelection, kDarkerSelection},
        {qRgb(3, 5, 6), qRgb(253, 255, 0)},
        {qRgb(0, 0, 0), qRgb(250, 250, 250)},
    };
    for (const auto& [colour, darker] : cases) {
        EXPECT_EQ(Hex(DarkerShade(colour)), Hex(darker)) << Hex(colour);
    }
}

// Judges the list by its pixels and not by its model, so the painter itself is under test.
// Positions are image pixels and match the widget's coordinates at a device pixel ratio of 1.
class ListDisplayTest : public PhotoListFixture {
protected:
    // The list as painted once its rows are laid out.
    QImage paintedList() const {
        // A list view may postpone its layout until the event loop runs; forcing it here makes the
        // picture show the current rows and section widths.
        listView()->doItemsLayout();
        return listView()->viewport()->grab().toImage();
    }

    // The colour of a row at the list's left edge, clear of its text and of any focus frame.
    QRgb rowShade(const QImage& list, int screenRow) const {
        // Samples the middle of the row, one pixel from the left: row 2 is read at y 2 * 16 + 8 =
        // 40.
        return list.pixel(1, screenRow * kRowHeight + kRowHeight / 2);
    }

    // Whether a column of pixels in a row holds anything but the row's colour.
    static bool hasInk(const QImage& list, int x, int screenRow, QRgb rowColour) {
        // The comparison is exact, so a faint antialiased edge counts as ink too.
        for (int y = screenRow * kRowHeight; y < (screenRow + 1) * kRowHeight; ++y) {
            if (list.pixel(x, y) != rowColour) {
                return true;
            }
        }
        return false;
    }

    static int firstInkFrom(const QImage& list, int x, int screenRow, QRgb rowColour) {
        for (; x < list.width(); ++x) {
            if (hasInk(list, x, screenRow, rowColour)) {
                return x;
            }
        }
        // No ink up to the right edge. The caller's lower bound then fails, so missing dimensions
        // cannot pass for a valid position.
        return -1;
    }
};

TEST_F(ListDisplayTest, TheHeaderHasANameSectionAndAFixedDimensionsSection) {
    const QHeaderView& header = *listHeader();
    ASSERT_EQ(header.count(), 2);
    EXPECT_EQ(header.model()->headerData(0, Qt::Horizontal), QStringLiteral("Nazwa pliku"));
    EXPECT_EQ(header.model()->headerData(1, Qt::Horizontal), QStringLiteral("Wymiary"));
    EXPECT_EQ(header.sectionSize(0), 130);
    EXPECT_EQ(header.sectionSize(1), 80);
    EXPECT_EQ(header.sectionResizeMode(0), QHeaderView::Interactive);
    EXPECT_EQ(header.sectionResizeMode(1), QHeaderView::Fixed);
    EXPECT_EQ(listView()->selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST_F(ListDisplayTest, RowsAlternateShadesByIndexAndTurnBlueWhenSelected) {
    window->setPhotos(fakePhotos({"a.jpg", "b.jpg", "c.jpg", "d.jpg"}));
    parkFocus();

    const QImage unselected = paintedList();
    // Even indexes take the darker shade, so the first row is dark.
    const QRgb expected[] = {kDarkerList, kList, kDarkerList, kList};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(Hex(rowShade(unselected, row)), Hex(expected[row])) << "row " << row;
    }
    // Probes y 69, five pixels below the fourth row: the empty area stays plain and does not
    // continue the alternation.
    EXPECT_EQ(Hex(unselected.pixel(1, 4 * kRowHeight + 5)), Hex(kList)) << "below the last row";
    EXPECT_EQ(listView()->visualRect(listView()->model()->index(3, 0)).height(), kRowHeight);

    select({0, 1});
    const QImage selected = paintedList();
    // Selection changes the base colour but keeps the alternation, so row 0 is still the darker of
    // the two blue rows.
    const QRgb expectedSelected[] = {kDarkerSelection, kSelection, kDarkerList, kList};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(Hex(rowShade(selected, row)), Hex(expectedSelected[row])) << "row " << row;
    }
}

TEST_F(ListDisplayTest, TheTextIsBlackAlsoOnSelectedRows) {
    window->setPhotos(fakePhotos({"HHHHHHHH.jpg", "HHHHHHHH.jpg"}));
    parkFocus();
    select({1});
    const QImage list = paintedList();
    for (int row = 0; row < 2; ++row) {
        bool black = false;
        for (int x = 2; x < 60 && !black; ++x) {
            for (int y = row * kRowHeight; y < (row + 1) * kRowHeight; ++y) {
                // One purely black pixel in the name is enough; the edges of the letters may be
                // blended with the row colour and are not counted.
                black = black || list.pixel(x, y) == qRgb(0, 0, 0);
            }
        }
        EXPECT_TRUE(black) << "row " << row;
    }
}

TEST_F(ListDisplayTest, AShadeBelongsToThePhotoNotToTheScreenLine) {
    std::vector<std::string> names;
    for (int i = 0; i < 60; ++i) {
        names.push_back("p" + std::to_string(i) + ".jpg");
    }
    window->setPhotos(fakePhotos(names));
    parkFocus();
    QListView& list = *listView();
    list.scrollTo(list.model()->index(1, 0), QAbstractItemView::PositionAtTop);
    // Makes sure the scrolling really happened; with photo 0 still on top, the shade below would
    // say nothing about photo 1.
    ASSERT_EQ(list.indexAt(QPoint(5, 2)).row(), 1);
    EXPECT_EQ(Hex(rowShade(paintedList(), 0)), Hex(kList)) << "photo 1 at the top keeps its shade";
}

TEST_F(ListDisplayTest, ALongNameIsCutBeforeTheDividerAndTheDimensionsFollowIt) {
    const std::string longName(60, 'W');
    window->setPhotos({test::PhotoRecord("/photos/" + longName + ".jpg", 1234, 567)});
    parkFocus();
    QHeaderView& header = *listHeader();
    const QFontMetrics metrics(listView()->font());
    // Measured from the list's own font, since the gap between name and dimensions is as wide as
    // one space in it.
    const int spaceWidth = metrics.horizontalAdvance(QLatin1Char(' '));

    // Two widths show that the cut moves with the divider: 130 cuts the name at 128, and 160 at
    // 158.
    for (const int nameWidth : {130, 160}) {
        SCOPED_TRACE(nameWidth);
        header.resizeSection(0, nameWidth);
        const QImage list = paintedList();
        const int cut = nameWidth - 2;
        bool nameReachesCut = false;
        // Some ink must lie in the last six pixels before the cut, otherwise a name that ends far
        // too early would pass.
        for (int x = cut - 6; x < cut; ++x) {
            nameReachesCut = nameReachesCut || hasInk(list, x, 0, kDarkerList);
        }
        EXPECT_TRUE(nameReachesCut);
        for (int x = cut; x < cut + spaceWidth - 1; ++x) {
            EXPECT_FALSE(hasInk(list, x, 0, kDarkerList)) << "the name shows at x " << x;
        }
        const int dimensionsStart = firstInkFrom(list, cut, 0, kDarkerList);
        EXPECT_GE(dimensionsStart, cut + spaceWidth - 1);
        // A few pixels of play allow for the space a glyph leaves at its own edge. With the cut at
        // 128 and a space 4 wide, the dimensions may start from 131 to 134.
        EXPECT_LE(dimensionsStart, cut + spaceWidth + 2) << "the dimensions follow the space";
    }
}

TEST_F(ListDisplayTest, ASectionNarrowerThanTheGapCoversTheWholeRow) {
    const QString name = QStringLiteral("namenamenamenamenamename.jpg");
    window->setPhotos({test::PhotoRecord("/photos/" + name.toStdString(), 12, 34)});
    parkFocus();
    QHeaderView& header = *listHeader();
    header.resizeSection(0, 1);
    // A header can enforce a minimum section size; if it refused the width of 1, the case under
    // test would not arise.
    ASSERT_EQ(header.sectionSize(0), 1);

    const QImage list = paintedList();
    const QFontMetrics metrics(listView()->font());
    // The cut lies two pixels before the divider, 1 - 2 = -1, so the dimensions begin just outside
    // the row.
    const int dimensionsEnd = -1 + metrics.horizontalAdvance(QStringLiteral(" [12]x[34]"));
    const int nameEnd = 2 + metrics.horizontalAdvance(name);
    // Guarantees that the loop below has columns to look at: the name, if it were painted, would
    // reach further right than the dimensions.
    ASSERT_LT(dimensionsEnd + 2, nameEnd);
    EXPECT_TRUE(hasInk(list, 3, 0, kDarkerList)) << "the dimensions start left of the row";
    for (int x = dimensionsEnd + 2; x < nameEnd; ++x) {
        EXPECT_FALSE(hasInk(list, x, 0, kDarkerList)) << "the name shows at x " << x;
    }
}

} // namespace
} // namespace morvel::test
