#pragma once

#include "photolist/ListOperations.h"

class QAbstractItemView;

namespace morvel {

class PhotoListModel;

// The photo list with the view's selection and focus mark, as the list operations take it.
ListState ReadListState(const PhotoListModel& model, const QAbstractItemView& view);

// Shows the list after an operation: its photos in the model, its selection and focus mark in
// the view. A list that kept its length keeps its scroll position; the cost grows with the length
// of the list and the number of selected runs, never with their product.
void ShowListState(ListState list, PhotoListModel& model, QAbstractItemView& view);

} // namespace morvel
