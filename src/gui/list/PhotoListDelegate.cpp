/*
 * Turns each paint request of the view into a PhotoRow and a PhotoListLook, hands both to
 * PaintPhotoRow and draws the focus frame on top. Nothing is cached: the photo, the colours and
 * the column width are read anew at each painting.
 */
#include "gui/list/PhotoListDelegate.h"

#include "gui/list/PhotoListModel.h"
#include "gui/list/PhotoRowPainter.h"

#include <QHeaderView>
#include <QPainter>

namespace morvel {

namespace {

void DrawFocusFrame(QPainter& canvas, const QRect& rect) {
    QPen dotted(Qt::black, 0);
    dotted.setDashPattern({1.0, 1.0});
    canvas.setPen(dotted);
    canvas.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height,
    // so both are cut by one; a 16 pixel row then keeps its bottom line instead of drawing it into
    // the next row.
    canvas.drawRect(rect.adjusted(0, 0, -1, -1));
}

} // namespace

PhotoListDelegate::PhotoListDelegate(const QHeaderView* header, int rowHeight, QObject* parent)
    : QStyledItemDelegate(parent), m_header(header), m_rowHeight(rowHeight) {}

void PhotoListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const PhotoRow row{index.row(), option.rect, option.state.testFlag(QStyle::State_Selected),
                       index.data(PhotoListModel::kPhotoRole).value<Photo>()};
    const PhotoListLook look{option.palette.color(QPalette::Base).rgb(), m_header->sectionSize(0)};

    painter->save();
    painter->setFont(option.font);
    PaintPhotoRow(*painter, row, look);
    if (option.state.testFlag(QStyle::State_HasFocus)) {
        DrawFocusFrame(*painter, option.rect);
    }
    painter->restore();
}

QSize PhotoListDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {1, m_rowHeight};
}

} // namespace morvel
