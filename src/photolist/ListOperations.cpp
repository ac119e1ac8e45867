#include "photolist/ListOperations.h"

#include "photolist/MetadataReader.h"
#include "photolist/MetadataText.h"
#include "photolist/PhotoEntry.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QHash>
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

namespace {

// Sorts the photos by before(i, j) on their indexes; photos neither of which comes before the
// other keep their order.
template <typename Before> void StableSortByIndex(std::vector<Photo>& photos, Before before) {
    std::vector<std::size_t> order(photos.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), before);
    std::vector<Photo> sorted;
    sorted.reserve(order.size());
    for (const std::size_t index : order) {
        sorted.push_back(std::move(photos[index]));
    }
    photos = std::move(sorted);
}

QCollator CaseInsensitiveCollator(const QLocale& locale) {
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

bool IsAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// A path cut into runs of ASCII digits and runs of anything else: a number's digits without its
// leading zeros, or the other text as the index of its collation key.
struct NaturalPiece {
    QString digits;
    int text = -1;
};
using NaturalKey = std::vector<NaturalPiece>;

// The natural keys of paths. Text runs repeat from path to path (folders, "IMG_", ".jpg"): each
// distinct run is given one collation key, taken with its letter case folded (the C locale's keys
// do not leave case out themselves), and pieces of the same run compare equal without it.
class NaturalKeys {
public:
    explicit NaturalKeys(const QLocale& locale) : m_collator(locale) {}

    NaturalKey keyOf(const QString& path) {
        NaturalKey key;
        qsizetype at = 0;
        while (at < path.size()) {
            const bool number = IsAsciiDigit(path[at]);
            qsizetype end = at;
            while (end < path.size() && IsAsciiDigit(path[end]) == number) {
                ++end;
            }
            if (number) {
                while (at + 1 < end && path[at] == u'0') {
                    ++at;
                }
                key.push_back({path.mid(at, end - at)});
            } else {
                key.push_back({QString(), textIndex(path.mid(at, end - at).toCaseFolded())});
            }
            at = end;
        }
        return key;
    }

    // Numbers before text, as digits sort before letters; numbers by value, text by collation.
    int compare(const NaturalKey& a, const NaturalKey& b) const {
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
            const int order = compare(a[i], b[i]);
            if (order != 0) {
                return order;
            }
        }
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    }

private:
    int compare(const NaturalPiece& a, const NaturalPiece& b) const {
        const bool aNumber = a.text < 0;
        if (aNumber != (b.text < 0)) {
            return aNumber ? -1 : 1;
        }
        if (!aNumber) {
            return a.text == b.text ? 0 : m_keys[size_t(a.text)].compare(m_keys[size_t(b.text)]);
        }
        if (a.digits.size() != b.digits.size()) {
            return a.digits.size() < b.digits.size() ? -1 : 1;
        }
        return a.digits.compare(b.digits);
    }

    int textIndex(const QString& run) {
        const auto known = m_indexes.constFind(run);
        if (known != m_indexes.constEnd()) {
            return *known;
        }
        const int index = int(m_keys.size());
        m_keys.push_back(m_collator.sortKey(run));
        m_indexes.insert(run, index);
        return index;
    }

    QCollator m_collator;
    QHash<QString, int> m_indexes;
    std::vector<QCollatorSortKey> m_keys;
};

} // namespace

// The list has always been sorted by its entries' text, which starts with the path and goes on
// with the size: the key is that text, built from the photo. Paths are the file system's bytes,
// which Qt reads as UTF-8.
void SortByPath(ListState& list, const QLocale& locale) {
    std::vector<QString> keys;
    keys.reserve(list.photos.size());
    for (const Photo& photo : list.photos) {
        keys.push_back(
            QString::fromStdString(MakePhotoEntry(photo.path, photo.width, photo.height)));
    }
    const QCollator collator = CaseInsensitiveCollator(locale);
    StableSortByIndex(list.photos, [&](std::size_t a, std::size_t b) {
        return collator.compare(keys[a], keys[b]) < 0;
    });
    list.selected.assign(list.photos.size(), false);
}

void SortNaturally(std::vector<Photo>& photos) {
    SortNaturally(photos, QLocale());
}

void SortNaturally(std::vector<Photo>& photos, const QLocale& locale) {
    NaturalKeys naturalKeys(locale);
    std::vector<NaturalKey> keys;
    keys.reserve(photos.size());
    for (const Photo& photo : photos) {
        keys.push_back(naturalKeys.keyOf(QString::fromStdString(photo.path)));
    }
    StableSortByIndex(photos, [&](std::size_t a, std::size_t b) {
        return naturalKeys.compare(keys[a], keys[b]) < 0;
    });
}

void SortNaturally(ListState& list) {
    SortNaturally(list.photos);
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
