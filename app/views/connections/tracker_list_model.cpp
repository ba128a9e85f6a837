#include "views/connections/tracker_list_model.h"

#include "manager/connections/tracker_texts.h"

#include <QStringList>

#include <unordered_set>

namespace quenzit {

int TrackerListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant TrackerListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const TrackerInfo& info = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case IdRole:
        return QString::fromStdString(info.id);
    case TitleRole:
        return QString::fromStdString(desc(info));
    case SourceRestRole:
        return QString::fromStdString(trackerSourceRest(info));
    case StartRole:
        return info.start.isValid() ? QVariant(static_cast<double>(info.start.toMSecsSinceEpoch()))
                                    : QVariant();
    case ChainsRole: {
        QStringList chains;
        for (const std::string& chain : info.chains)
            chains.append(QString::fromStdString(chain));
        return chains;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> TrackerListModel::roleNames() const
{
    return {{IdRole, "trackerId"}, {TitleRole, "title"}, {SourceRestRole, "sourceRest"}, {StartRole, "start"},
        {ChainsRole, "chains"}};
}

const TrackerInfo* TrackerListModel::find(const QString& id) const
{
    const std::string key = id.toStdString();
    for (const TrackerInfo& info : rows_)
        if (info.id == key)
            return &info;
    return nullptr;
}

void TrackerListModel::setRecords(std::vector<TrackerInfo> records)
{
    const int before = count();
    // Rows whose id is gone, from the back so the indexes stay valid.
    std::unordered_set<std::string> kept;
    kept.reserve(records.size());
    for (const TrackerInfo& info : records)
        kept.insert(info.id);
    for (int row = count() - 1; row >= 0;) {
        if (kept.count(rows_[static_cast<std::size_t>(row)].id)) {
            --row;
            continue;
        }
        int first = row;
        while (first > 0 && !kept.count(rows_[static_cast<std::size_t>(first - 1)].id))
            --first;
        beginRemoveRows({}, first, row);
        rows_.erase(rows_.begin() + first, rows_.begin() + row + 1);
        endRemoveRows();
        row = first - 1;
    }
    std::unordered_set<std::string> present;
    present.reserve(rows_.size());
    for (const TrackerInfo& info : rows_)
        present.insert(info.id);
    // Changed rows are reported in runs: each refresh changes the traffic of nearly every row,
    // and one signal per row would cost the views a pass each.
    int changedFirst = -1;
    int changedLast = -1;
    const auto flushChanged = [&] {
        if (changedFirst >= 0)
            emit dataChanged(index(changedFirst), index(changedLast));
        changedFirst = changedLast = -1;
    };
    const auto touched = [&](int row) {
        if (changedFirst >= 0 && row == changedLast + 1) {
            changedLast = row;
            return;
        }
        flushChanged();
        changedFirst = changedLast = row;
    };
    // Then walk the new order: a row already in place is updated, one further down moves up, a
    // new one is inserted. The kernel keeps its order, so the search is short.
    for (std::size_t i = 0; i < records.size(); ++i) {
        TrackerInfo& next = records[i];
        const int at = static_cast<int>(i);
        if (i < rows_.size() && rows_[i].id == next.id) {
            if (!(rows_[i] == next)) {
                rows_[i] = std::move(next);
                touched(at);
            }
            continue;
        }
        flushChanged();
        std::size_t found = present.count(next.id) ? i + 1 : rows_.size();
        while (found < rows_.size() && rows_[found].id != next.id)
            ++found;
        if (found < rows_.size()) {
            beginMoveRows({}, static_cast<int>(found), static_cast<int>(found), {}, at);
            TrackerInfo moved = std::move(rows_[found]);
            rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(found));
            rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(i), std::move(moved));
            endMoveRows();
            if (!(rows_[i] == next)) {
                rows_[i] = std::move(next);
                touched(at);
            }
            continue;
        }
        // New ids arrive in runs (a burst of requests): insert the run at once.
        std::size_t end = i + 1;
        while (end < records.size() && !present.count(records[end].id))
            ++end;
        beginInsertRows({}, at, static_cast<int>(end) - 1);
        rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(i),
            std::make_move_iterator(records.begin() + at),
            std::make_move_iterator(records.begin() + static_cast<std::ptrdiff_t>(end)));
        endInsertRows();
        i = end - 1;
    }
    flushChanged();
    if (count() != before)
        emit countChanged();
}

} // namespace quenzit
