#include "gui/list/PhotoListModel.h"

#include "photolist/PhotoEntry.h"

#include <QFile>
#include <algorithm>

namespace morvel {

PhotoListModel::PhotoListModel(QObject* parent) : QAbstractListModel(parent) {}

int PhotoListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant PhotoListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) {
        return {};
    }
    const std::string& entry = m_entries[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return QFile::decodeName(QByteArray::fromStdString(FileNamePart(EntryPath(entry))));
    case Qt::ToolTipRole:
        return QFile::decodeName(QByteArray::fromStdString(EntryPath(entry)));
    case kEntryRole:
        return QByteArray::fromStdString(entry);
    default:
        return {};
    }
}

void PhotoListModel::setEntries(std::vector<std::string> entries) {
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

void PhotoListModel::replaceEntries(std::vector<std::string> entries) {
    if (entries.size() != m_entries.size()) {
        setEntries(std::move(entries));
        return;
    }
    int first = count();
    int last = -1;
    for (int row = 0; row < count(); ++row) {
        const auto index = static_cast<std::size_t>(row);
        if (entries[index] == m_entries[index]) {
            continue;
        }
        first = std::min(first, row);
        last = row;
    }
    m_entries = std::move(entries);
    if (last >= first) {
        emit dataChanged(this->index(first), this->index(last));
    }
}

void PhotoListModel::append(const std::vector<std::string>& entries) {
    if (entries.empty()) {
        return;
    }
    const int first = count();
    beginInsertRows({}, first, first + static_cast<int>(entries.size()) - 1);
    m_entries.insert(m_entries.end(), entries.begin(), entries.end());
    endInsertRows();
}

} // namespace morvel
