/*
 * Separates the user's changes to the list from the program's. The selection hooks only count in
 * m_changes, whoever caused the change; changedByUser is emitted from the key and mouse handlers
 * alone. So a selection set by code stays silent.
 */
#include "shell/PhotoListView.h"

#include "shell/PhotoListDelegate.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace morvel {

PhotoListView::PhotoListView(const QHeaderView* header, QWidget* parent) : QListView(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A view does not own its delegate; the parent deletes it.
    setItemDelegate(new PhotoListDelegate(header, kRowHeight, this));
    QPalette colours = palette();
    colours.setColor(QPalette::Base, QColor::fromRgb(kListColour));
    setPalette(colours);
}

void PhotoListView::keyPressEvent(QKeyEvent* event) {
    // The hooks run inside the base call, so a different count afterwards means this key changed
    // something.
    const unsigned before = m_changes;
    QListView::keyPressEvent(event);
    if (m_changes != before)
        emit changedByUser();
}

// A click always counts, also on the row that was already the only one selected.
void PhotoListView::mouseReleaseEvent(QMouseEvent* event) {
    // The base class goes first, so listeners find the selection settled.
    QListView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit changedByUser();
}

void PhotoListView::selectionChanged(const QItemSelection& selected,
                                     const QItemSelection& deselected) {
    QListView::selectionChanged(selected, deselected);
    ++m_changes;
}

void PhotoListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QListView::currentChanged(current, previous);
    ++m_changes;
}

} // namespace morvel
