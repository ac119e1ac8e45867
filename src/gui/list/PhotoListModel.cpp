/*
 * Holds the photos behind the list view and reports each change in the form that fits it: a reset,
 * a range of changed rows or inserted rows. The view reads back through data(), which answers with
 * the file name, the tooltip or the whole photo, depending on the role.
 */
#include "gui/list/PhotoListModel.h"

#include "photolist/FileNamePart.h"
#include "photolist/MetadataReader.h"
#include "photolist/MetadataText.h"

#include <QFile>
#include <algorithm>

namespace morvel {

PhotoListModel::PhotoListModel(QObject* parent) : QAbstractListModel(parent) {}

int PhotoListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : count();
}

QVariant PhotoListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) {
        return {};
    }
    const Photo& photo = m_photos[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return QFile::decodeName(QByteArray::fromStdString(FileNamePart(photo.path)));
    case Qt::ToolTipRole:
        return toolTip(static_cast<std::size_t>(index.row()));
    case kPhotoRole:
        return QVariant::fromValue(photo);
    default:
        return {};
    }
}

// The path, and under it when the photo was taken; the metadata is read the first time a tip asks
// for it, and kept in the photo's record.
QString PhotoListModel::toolTip(std::size_t row) const {
    Photo& photo = m_photos[row];
    QString tip = QFile::decodeName(QByteArray::fromStdString(photo.path));
    // A record that has metadata without a capture time counts as read: its tip is the path alone,
    // and the photo is not read again.
    if (!photo.metadata) {
        photo.metadata = ReadPhotoMetadata(photo.path);
    }
    if (photo.metadata->captured) {
        tip += QStringLiteral("\nData wykonania: ") + CaptureTimeText(*photo.metadata->captured);
    }
    return tip;
}

void PhotoListModel::readMissingMetadata() {
    ReadMissingMetadata(m_photos);
}

void PhotoListModel::setPhotos(std::vector<Photo> photos) {
    beginResetModel();
    m_photos = std::move(photos);
    endResetModel();
}

void PhotoListModel::replacePhotos(std::vector<Photo> photos) {
    if (photos.size() != m_photos.size()) {
        setPhotos(std::move(photos));
        return;
    }
    // The range starts out empty, so a list without changes sends no signal. With 8 rows of which
    // 2 and 5 differ, first goes from 8 to 2 and last from -1 to 5; one signal then covers rows 2
    // to 5, including the unchanged ones between.
    int first = count();
    int last = -1;
    for (int row = 0; row < count(); ++row) {
        const auto index = static_cast<std::size_t>(row);
        if (photos[index] == m_photos[index]) {
            continue;
        }
        first = std::min(first, row);
        last = row;
    }
    // The new photos must be in place before the signal, because views read the rows again in
    // answer to it.
    m_photos = std::move(photos);
    if (last >= first) {
        emit dataChanged(this->index(first), this->index(last));
    }
}

void PhotoListModel::append(const std::vector<Photo>& photos) {
    if (photos.empty()) {
        return;
    }
    const int first = count();
    // The last row is inclusive: 3 photos added to 10 become rows 10 to 12. No photos would give a
    // last row before the first, hence the early return.
    beginInsertRows({}, first, first + static_cast<int>(photos.size()) - 1);
    m_photos.insert(m_photos.end(), photos.begin(), photos.end());
    endInsertRows();
}

} // namespace morvel
