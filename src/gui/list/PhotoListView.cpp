#include "gui/list/PhotoListView.h"

#include "gui/list/PhotoListDelegate.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace morvel {

PhotoListView::PhotoListView(const QHeaderView* header, QWidget* parent) : QListView(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setItemDelegate(new PhotoListDelegate(header, kRowHeight, this));
    QPalette colours = palette();
    colours.setColor(QPalette::Base, QColor::fromRgb(kListColour));
    setPalette(colours);
}

void PhotoListView::keyPressEvent(QKeyEvent* event) {
    const unsigned before = m_changes;
    QListView::keyPressEvent(event);
    if (m_changes != before) {
        emit changedByUser();
    }
}

// Only the left button selects: a right click opens the menu for the photos already selected,
// as the list's commands act on them, and leaves the selection and the focus mark alone.
void PhotoListView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

void PhotoListView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) {
        event->accept();
        return;
    }
    QListView::mouseMoveEvent(event);
}

void PhotoListView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    QListView::mouseDoubleClickEvent(event);
}

// A click always counts, also on the row that was already the only one selected.
void PhotoListView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    QListView::mouseReleaseEvent(event);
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
