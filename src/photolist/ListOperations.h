#pragma once

#include "photolist/Photo.h"

#include <QLocale>
#include <vector>

namespace morvel {

// The photo list with the list control's selection and focus mark, as plain values.
struct ListState {
    std::vector<Photo> photos;
    std::vector<bool> selected; // same length as photos
    int focus = -1;             // index of the item with the focus mark, -1 for none
};

// Each returns true when the list changed (the caller then recomposes the sketch).
// Move up: nothing when no item is selected, fewer than 2 items, or item 0 selected; otherwise
// every selected item moves one place up, walking from index 1 upward; the focus mark follows
// its photo.
bool MoveSelectedUp(ListState& list);
// Mirror image of MoveSelectedUp, walking from count - 2 downward.
bool MoveSelectedDown(ListState& list);
// Deletes every selected item, from the last index down. The focus mark stays on its photo when
// that survives; otherwise it goes to the photo that followed it, or to the last one when none
// followed (-1 for an empty list).
void RemoveSelected(ListState& list);
void SelectAll(ListState& list);
// Sorts ascending by the photo's whole list entry text ("<n>" path "</n><w>" width "</w><h>"
// height "</h>", MakePhotoEntry), case-insensitively under the collation of the user's locale
// (QLocale()); photos that collate equal keep their order. Nothing is selected afterwards;
// the focus mark stays at its index.
void SortByPath(ListState& list);
// The same under the collation of the given locale.
void SortByPath(ListState& list, const QLocale& locale);
// Sorts by path in natural order: runs of ASCII digits compared as numbers (IMG_2 before IMG_10),
// before any text in the same place; the rest case-insensitively under the collation of the
// user's locale (QLocale()) or the given one;
// photos that collate equal keep their order. Nothing is selected afterwards; the focus mark
// stays at its index.
void SortNaturally(ListState& list);
void SortNaturally(std::vector<Photo>& photos);
void SortNaturally(std::vector<Photo>& photos, const QLocale& locale);
// Sorts by when the photos were taken (CaptureOrderKey), reading the metadata of photos whose
// records have none; photos taken at the same moment keep their order, and photos whose metadata
// has no date follow the dated ones in their own order. Nothing is selected afterwards; the focus
// mark stays at its index.
void SortByCaptureTime(ListState& list);
void SortByCaptureTime(std::vector<Photo>& photos);

} // namespace morvel
