#pragma once

#include "models/tracker_info.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace quenzit {

// The rows of the connections and requests pages, keyed by the record's id. A new list is
// applied by difference (rows removed, moved, inserted and changed in place), so delegates of
// connections that stay keep their place and state across refreshes.
class TrackerListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the page models")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        SourceRestRole,
        StartRole,
        ChainsRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return static_cast<int>(rows_.size()); }

    void setRecords(std::vector<TrackerInfo> records);
    const std::vector<TrackerInfo>& records() const { return rows_; }
    // The record of an id as shown now; null when none.
    const TrackerInfo* find(const QString& id) const;

signals:
    void countChanged();

private:
    std::vector<TrackerInfo> rows_;
};

} // namespace quenzit
