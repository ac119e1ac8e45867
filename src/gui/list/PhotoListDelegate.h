#pragma once

#include <QStyledItemDelegate>

class QHeaderView;

namespace morvel {

// Paints the rows of the photo list with PaintPhotoRow, then the dotted focus frame around the
// row with the focus mark. Every row has the same height; the list draws no text of its own.
class PhotoListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    PhotoListDelegate(const QHeaderView* header, int rowHeight, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const QHeaderView* m_header;
    int m_rowHeight;
};

} // namespace morvel
