#pragma once

#include <QListView>

class QHeaderView;

namespace morvel {

// The list control of the photo list: several rows selectable, every row 16 pixels high and
// painted by PaintPhotoRow with the second column where the header's first section ends, on
// the list's colour.
class PhotoListView : public QListView {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 16;
    static constexpr QRgb kListColour = qRgb(255, 255, 253);

    PhotoListView(const QHeaderView* header, QWidget* parent = nullptr);

signals:
    // The user changed the selection or moved the focus mark, with the mouse or the keyboard.
    // Changes made by the program do not count.
    void changedByUser();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    // Counts the changes of selection and focus mark, so that a key press can tell whether it
    // changed either.
    unsigned m_changes = 0;
};

} // namespace morvel
