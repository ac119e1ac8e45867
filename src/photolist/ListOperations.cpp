#include "photolist/ListOperations.h"

#include "photolist/MetadataReader.h"
#include "photolist/MetadataText.h"
#include "photolist/PhotoEntry.h"

#include <QCollator>
#include <QString>
#include <algorithm>
#include <numeric>

namespace morvel {

namespace {

enum class Direction { Up = -1, Down = 1 };

int Count(const ListState& list) {
    return static_cast<int>(list.photos.size());
}

// Keeps the selection as long as the list, so that a caller's short vector cannot be read past
// its end.
void MatchSelectionToPhotos(ListState& list) {
    list.selected.resize(list.photos.size(), false);
}

bool AnySelected(const ListState& list) {
    return std::find(list.selected.begin(), list.selected.end(), true) != list.selected.end();
}

// Swaps two photos; the moved one ends selected at its new place, the one passed over
// unselected; the focus mark stays with whichever photo carried it.
void MovePhoto(ListState& list, int from, int to) {
    std::swap(list.photos[from], list.photos[to]);
    list.selected[from] = false;
    list.selected[to] = true;
    if (list.focus == from) {
        list.focus = to;
    } else if (list.focus == to) {
        list.focus = from;
    }
}

// Walking away from the edge the photos move towards, each selected photo passes its neighbour,
// which is never selected at that moment; a run of selected photos thus moves as a block.
bool MoveSelected(ListState& list, Direction direction) {
    MatchSelectionToPhotos(list);
    const int count = Count(list);
    if (!AnySelected(list) || count < 2) {
        return false;
    }
    const int step = static_cast<int>(direction);
    const int edge = direction == Direction::Up ? 0 : count - 1;
    if (list.selected[edge]) {
        return false;
    }
    for (int k = 0; k < count - 1; ++k) {
        const int i = direction == Direction::Up ? 1 + k : count - 2 - k;
        if (list.selected[i]) {
            MovePhoto(list, i, i + step);
        }
    }
    return true;
}

// Where the focus mark goes: to its photo's new index when the photo survives; otherwise to the
// photo that followed it, or to the last one when none followed. None when nothing is left.
int FocusAfterRemoval(const std::vector<bool>& removed, int focus, int remaining) {
    if (remaining == 0 || focus < 0 || focus >= static_cast<int>(removed.size())) {
        return -1;
    }
    const int removedBefore =
        static_cast<int>(std::count(removed.begin(), removed.begin() + focus, true));
    return std::min(focus - removedBefore, remaining - 1);
}

} // namespace

bool MoveSelectedUp(ListState& list) {
    return MoveSelected(list, Direction::Up);
}

bool MoveSelectedDown(ListState& list) {
    return MoveSelected(list, Direction::Down);
}

void RemoveSelected(ListState& list) {
    MatchSelectionToPhotos(list);
    const std::vector<bool> removed = list.selected;
    // One pass keeping the survivors in order: the same result as deleting from the last index
    // down, without moving the tail once per deleted photo.
    size_t kept = 0;
    for (size_t i = 0; i < list.photos.size(); ++i) {
        if (removed[i]) {
            continue;
        }
        if (kept != i) {
            list.photos[kept] = std::move(list.photos[i]);
        }
        ++kept;
    }
    list.photos.resize(kept);
    list.selected.assign(list.photos.size(), false);
    list.focus = FocusAfterRemoval(removed, list.focus, Count(list));
}

void SelectAll(ListState& list) {
    list.selected.assign(list.photos.size(), true);
}

void SortByPath(ListState& list) {
    SortByPath(list, QLocale());
}

// The list has always been sorted by its entries' text, which starts with the path and goes on
// with the size: the key is that text, built from the photo. Paths are the file system's bytes,
// which Qt reads as UTF-8.
void SortByPath(ListState& list, const QLocale& locale) {
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QString> keys;
    keys.reserve(list.photos.size());
    for (const Photo& photo : list.photos) {
        keys.push_back(
            QString::fromStdString(MakePhotoEntry(photo.path, photo.width, photo.height)));
    }
    std::vector<std::size_t> order(list.photos.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return collator.compare(keys[a], keys[b]) < 0;
    });
    std::vector<Photo> sorted;
    sorted.reserve(order.size());
    for (const std::size_t index : order) {
        sorted.push_back(std::move(list.photos[index]));
    }
    list.photos = std::move(sorted);
    list.selected.assign(list.photos.size(), false);
}

void SortByCaptureTime(std::vector<Photo>& photos) {
    ReadMissingMetadata(photos);
    std::vector<std::pair<std::optional<int64_t>, std::size_t>> keys;
    keys.reserve(photos.size());
    for (std::size_t j = 0; j < photos.size(); ++j) {
        keys.emplace_back(CaptureOrderKey(*photos[j].metadata), j);
    }
    // Dated before undated; among the dated, the earlier first; ties keep the list's order.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
        if (a.first.has_value() != b.first.has_value()) {
            return a.first.has_value();
        }
        return a.first.has_value() && *a.first < *b.first;
    });
    std::vector<Photo> sorted;
    sorted.reserve(photos.size());
    for (const auto& key : keys) {
        sorted.push_back(std::move(photos[key.second]));
    }
    photos = std::move(sorted);
}

void SortByCaptureTime(ListState& list) {
    SortByCaptureTime(list.photos);
    list.selected.assign(list.photos.size(), false);
}

} // namespace morvel
