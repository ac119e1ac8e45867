#pragma once

#include "photolist/Photo.h"

#include <QAbstractListModel>
#include <vector>

namespace morvel {

// The photo list as the list control shows it: one photo per row, item 0 first.
class PhotoListModel : public QAbstractListModel {
    Q_OBJECT
public:
    // The photo of a row, as a Photo.
    static constexpr int kPhotoRole = Qt::UserRole + 1;

    explicit PhotoListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const std::vector<Photo>& photos() const { return m_photos; }
    int count() const { return static_cast<int>(m_photos.size()); }

    void setPhotos(std::vector<Photo> photos);
    void append(const std::vector<Photo>& photos);
    // The list after an operation on it. A list of the same length is rewritten in place (only the
    // rows that changed are reported, so the view keeps its selection model and scroll position);
    // a list of another length replaces the old one.
    void replacePhotos(std::vector<Photo> photos);
    // Reads the metadata of the photos whose records have none, into the records; the rows show
    // the same, so nothing is reported.
    void readMissingMetadata();

private:
    QString toolTip(std::size_t row) const;

    // Mutable: a tooltip reads a photo's metadata when first shown and keeps it in the record.
    mutable std::vector<Photo> m_photos;
};

} // namespace morvel
