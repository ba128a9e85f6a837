#pragma once

#include "models/kernel/tracker_info.h"

#include <QAbstractListModel>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace quenzit {

// One shown record with the texts its row displays, made once for each version of the record
// (on whichever thread works out the change), so that reading a row costs no conversion.
struct TrackerRow {
    explicit TrackerRow(TrackerInfo record);

    TrackerInfo info;
    QString id;
    QString title;
    QString sourceRest;
    QVariant start;
    QStringList chains;
};
using TrackerRowPtr = std::shared_ptr<const TrackerRow>;

// The rows as shown at one moment; `generation` counts the changes applied before it.
struct TrackerRowsSnapshot {
    std::uint64_t generation = 0;
    std::vector<TrackerRowPtr> rows;
};

// The steps that turn the rows of a snapshot into a new list, in the order they are applied:
// runs of rows removed, single rows moved up, runs inserted, and runs of rows replaced by a new
// version (reported for the roles whose text changed; silently when none did). Worked out on any
// thread; applied by the model only while it still shows the snapshot it was made from.
struct TrackerRowsPlan {
    enum class StepKind { remove, move, insert, change };
    struct Step {
        StepKind kind = StepKind::remove;
        // remove, insert, change: the rows first..last; move: the row `first` goes to `last`.
        int first = 0;
        int last = 0;
        // change: the roles whose value changed; empty for a silent replacement.
        QList<int> roles;
    };

    std::uint64_t base = 0;
    std::vector<Step> steps;
    // The rows the insert and change steps bring, in the order of the steps.
    std::vector<TrackerRowPtr> incoming;
};

// The plan from `shown` to `next` (records in their new order; ids unique). Rows whose record is
// unchanged are kept as they are.
TrackerRowsPlan planTrackerRows(
    const TrackerRowsSnapshot& shown, const std::vector<const TrackerInfo*>& next);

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

    // Works out the difference here and applies it.
    void setRecords(std::vector<TrackerInfo> records);
    // Applies a plan made from this model's snapshot. A plan made from an earlier state changes
    // nothing and gives false. The rows it replaced or removed are added to `released`, for the
    // caller to let go of where freeing them costs the UI nothing.
    bool apply(TrackerRowsPlan plan, std::vector<TrackerRowPtr>* released = nullptr);

    TrackerRowsSnapshot snapshot() const { return {generation_, rows_}; }
    std::uint64_t generation() const { return generation_; }
    const TrackerInfo& record(int row) const { return rows_.at(static_cast<std::size_t>(row))->info; }
    // The record of an id as shown now; null when none.
    const TrackerInfo* find(const QString& id) const;

signals:
    void countChanged();

private:
    std::vector<TrackerRowPtr> rows_;
    std::uint64_t generation_ = 0;
};

} // namespace quenzit
