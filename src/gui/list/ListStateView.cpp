#include "gui/list/ListStateView.h"

#include "gui/list/PhotoListModel.h"

#include <QAbstractItemView>
#include <QScrollBar>

namespace morvel {

namespace {

// One range per run of adjacent selected rows.
QItemSelection SelectedRuns(const PhotoListModel& model, const std::vector<bool>& selected) {
    QItemSelection runs;
    const int count = std::min(model.count(), static_cast<int>(selected.size()));
    for (int row = 0; row < count; ++row) {
        if (!selected[static_cast<std::size_t>(row)]) {
            continue;
        }
        const int first = row;
        while (row + 1 < count && selected[static_cast<std::size_t>(row) + 1]) {
            ++row;
        }
        runs.select(model.index(first), model.index(row));
    }
    return runs;
}

} // namespace

ListState ReadListState(const PhotoListModel& model, const QAbstractItemView& view) {
    ListState list;
    list.photos = model.photos();
    list.selected.assign(list.photos.size(), false);
    const QItemSelectionModel& selection = *view.selectionModel();
    for (const QItemSelectionRange& range : selection.selection()) {
        for (int row = std::max(range.top(), 0); row <= range.bottom() && row < model.count();
             ++row) {
            list.selected[static_cast<std::size_t>(row)] = true;
        }
    }
    const QModelIndex focus = selection.currentIndex();
    list.focus = focus.isValid() ? focus.row() : -1;
    return list;
}

// The old selection is cleared before the new one is set: Qt compares an old and a new selection
// range by range, which would cost their product for two selections of many runs.
void ShowListState(ListState list, PhotoListModel& model, QAbstractItemView& view) {
    QItemSelectionModel& selection = *view.selectionModel();
    const bool sameLength = list.photos.size() == model.photos().size();
    const int scrolled = view.verticalScrollBar()->value();
    selection.clearSelection();
    model.replacePhotos(std::move(list.photos));
    if (!sameLength) {
        view.doItemsLayout();
        view.verticalScrollBar()->setValue(scrolled);
    }
    selection.select(SelectedRuns(model, list.selected), QItemSelectionModel::Select);
    selection.setCurrentIndex(list.focus >= 0 ? model.index(list.focus) : QModelIndex(),
                              QItemSelectionModel::NoUpdate);
}

} // namespace morvel
