#pragma once

#include <QAbstractListModel>
#include <string>
#include <vector>

namespace morvel {

// The photo list as the list control shows it: one entry text per row, item 0 first.
class PhotoListModel : public QAbstractListModel {
    Q_OBJECT
public:
    // The entry text of a row, as a QByteArray of the entry's bytes.
    static constexpr int kEntryRole = Qt::UserRole + 1;

    explicit PhotoListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const std::vector<std::string>& entries() const { return m_entries; }
    int count() const { return static_cast<int>(m_entries.size()); }

    void setEntries(std::vector<std::string> entries);
    void append(const std::vector<std::string>& entries);
    // The list after an operation on it. A list of the same length is rewritten in place (only the
    // rows that changed are reported, so the view keeps its selection model and scroll position);
    // a list of another length replaces the old one.
    void replaceEntries(std::vector<std::string> entries);

private:
    std::vector<std::string> m_entries;
};

} // namespace morvel
