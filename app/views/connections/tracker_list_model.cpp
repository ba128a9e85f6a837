/*
 * Turns a new list of records into row steps and replays them on the model. planTrackerRows works
 * only on a snapshot and the new records, and gives the steps with the rows they bring in. The
 * indexes of a step hold only once the steps before it are done, so apply replays them strictly in
 * order and takes incoming rows as it goes. The generation ties the two together: a plan fits only
 * the state its snapshot was taken from. setRecords does snapshot, plan and apply in one go.
 */
#include "views/connections/tracker_list_model.h"

#include "manager/connections/tracker_texts.h"

#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace quenzit {

namespace {

// Compares the texts of two versions of one row. The id is left out because update() is reached
// only when the ids match. An empty result means the records differ only in something no role
// shows.
QList<int> trackerChangedRoles(const TrackerRow& before, const TrackerRow& after)
{
    QList<int> roles;
    if (before.title != after.title)
        roles.append(TrackerListModel::TitleRole);
    if (before.sourceRest != after.sourceRest)
        roles.append(TrackerListModel::SourceRestRole);
    if (before.start != after.start)
        roles.append(TrackerListModel::StartRole);
    if (before.chains != after.chains)
        roles.append(TrackerListModel::ChainsRole);
    return roles;
}

} // namespace

// The texts are built from info, not from record, which has been moved from by then. This relies
// on info being the first member declared in the struct. A start time that is not valid becomes an
// empty QVariant.
TrackerRow::TrackerRow(TrackerInfo record)
    : info(std::move(record))
    , id(QString::fromStdString(info.id))
    , title(QString::fromStdString(desc(info)))
    , sourceRest(QString::fromStdString(trackerSourceRest(info)))
    , start(info.start.isValid() ? QVariant(static_cast<double>(info.start.toMSecsSinceEpoch())) : QVariant())
{
    chains.reserve(static_cast<qsizetype>(info.chains.size()));
    for (const std::string& chain : info.chains)
        chains.append(QString::fromStdString(chain));
}

TrackerRowsPlan planTrackerRows(const TrackerRowsSnapshot& shown, const std::vector<const TrackerInfo*>& next)
{
    using Kind = TrackerRowsPlan::StepKind;
    TrackerRowsPlan plan;
    plan.base = shown.generation;
    // The rows as they stand after each step; the snapshot keeps every old row (and so the ids
    // seen through string views) alive meanwhile.
    std::vector<TrackerRowPtr> rows = shown.rows;

    // Rows whose id is gone, from the back so the indexes stay valid.
    std::unordered_set<std::string_view> kept;
    kept.reserve(next.size());
    for (const TrackerInfo* info : next)
        kept.insert(info->id);
    // Neighbouring rows that are gone form one step. With A B C D E shown and only A and E kept,
    // the scan passes E, widens from D back to B, and records the removal of rows 1 to 3.
    for (int row = static_cast<int>(rows.size()) - 1; row >= 0;) {
        if (kept.count(rows[static_cast<std::size_t>(row)]->info.id)) {
            --row;
            continue;
        }
        int first = row;
        while (first > 0 && !kept.count(rows[static_cast<std::size_t>(first - 1)]->info.id))
            --first;
        plan.steps.push_back({Kind::remove, first, row, {}});
        rows.erase(rows.begin() + first, rows.begin() + row + 1);
        row = first - 1;
    }
    // Ids of the old rows that stay. The walk below uses this set to tell a row to be moved from a
    // new one without searching the list.
    std::unordered_set<std::string_view> present;
    present.reserve(rows.size());
    for (const TrackerRowPtr& row : rows)
        present.insert(row->info.id);

    // Changed rows are reported in runs of neighbours with the same changed roles: a refresh
    // changes the traffic of nearly every row, and one signal per row would cost the views a
    // pass each.
    std::optional<TrackerRowsPlan::Step> changes;
    const auto flushChanges = [&] {
        if (changes)
            plan.steps.push_back(std::move(*changes));
        // Moving the value out leaves the optional engaged, so without the reset the same run
        // would be pushed again.
        changes.reset();
    };
    // Puts a new version of the record at a row whose id already matches. An equal record keeps
    // the old row object and adds nothing to the plan.
    const auto update = [&](std::size_t at, const TrackerInfo& record) {
        if (rows[at]->info == record)
            return;
        auto fresh = std::make_shared<const TrackerRow>(record);
        QList<int> roles = trackerChangedRoles(*rows[at], *fresh);
        rows[at] = fresh;
        // Queued when the change is found, while its step may still be open. The order still
        // agrees because an open run is flushed before an insert adds its own rows.
        plan.incoming.push_back(std::move(fresh));
        const int row = static_cast<int>(at);
        // If rows 4, 5 and 7 change with the same roles, 4 and 5 share a step and 7 starts
        // another, since row 6 breaks the run.
        if (changes && changes->last + 1 == row && changes->roles == roles) {
            changes->last = row;
            return;
        }
        flushChanges();
        changes = TrackerRowsPlan::Step {Kind::change, row, row, std::move(roles)};
    };

    // Then walk the new order: a row already in place is updated, one further down moves up, a
    // new one is inserted. The kernel keeps its order, so the search is short.
    for (std::size_t i = 0; i < next.size(); ++i) {
        const TrackerInfo& record = *next[i];
        if (i < rows.size() && rows[i]->info.id == record.id) {
            update(i, record);
            continue;
        }
        // The open run must come before the move or insert, because its row numbers describe the
        // list as it stands before that step.
        flushChanges();
        // A known id that is not at i can only be further down, as the rows above are settled. For
        // a new id the search starts at the end and so is skipped.
        std::size_t found = present.count(record.id) ? i + 1 : rows.size();
        while (found < rows.size() && rows[found]->info.id != record.id)
            ++found;
        if (found < rows.size()) {
            plan.steps.push_back({Kind::move, static_cast<int>(found), static_cast<int>(i), {}});
            TrackerRowPtr moved = std::move(rows[found]);
            rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(found));
            rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(i), std::move(moved));
            update(i, record);
            continue;
        }
        // New ids arrive in runs (a burst of requests): insert the run at once.
        std::size_t end = i + 1;
        while (end < next.size() && !present.count(next[end]->id))
            ++end;
        plan.steps.push_back({Kind::insert, static_cast<int>(i), static_cast<int>(end) - 1, {}});
        std::vector<TrackerRowPtr> run;
        run.reserve(end - i);
        for (std::size_t k = i; k < end; ++k)
            run.push_back(std::make_shared<const TrackerRow>(*next[k]));
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(i), run.begin(), run.end());
        plan.incoming.insert(
            plan.incoming.end(), std::make_move_iterator(run.begin()), std::make_move_iterator(run.end()));
        // The loop's own increment then goes on to the first record after the run.
        i = end - 1;
    }
    flushChanges();
    return plan;
}

int TrackerListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant TrackerListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const TrackerRow& row = *rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case IdRole:
        return row.id;
    case TitleRole:
        return row.title;
    case SourceRestRole:
        return row.sourceRest;
    case StartRole:
        return row.start;
    case ChainsRole:
        return row.chains;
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
    // A linear search. The pointer leads into a shared row and stays good only while something
    // holds that row, so do not keep it across an apply.
    for (const TrackerRowPtr& row : rows_)
        if (row->id == id)
            return &row->info;
    return nullptr;
}

void TrackerListModel::setRecords(std::vector<TrackerInfo> records)
{
    std::vector<const TrackerInfo*> next;
    next.reserve(records.size());
    for (const TrackerInfo& record : records)
        next.push_back(&record);
    // The plan is made from the current generation and applied at once, so the result needs no
    // check. The snapshot lives until the statement ends and keeps the old rows alive that long.
    apply(planTrackerRows(snapshot(), next));
}

bool TrackerListModel::apply(TrackerRowsPlan plan, std::vector<TrackerRowPtr>* released)
{
    using Kind = TrackerRowsPlan::StepKind;
    if (plan.base != generation_)
        return false;
    // Nothing changed, so the generation stays and other plans made from the same snapshot can
    // still be applied.
    if (plan.steps.empty())
        return true;
    const int before = count();
    // Without a list to collect them, the model's references to old rows are dropped right here,
    // on the calling thread.
    const auto release = [released](TrackerRowPtr row) {
        if (released)
            released->push_back(std::move(row));
    };
    auto incoming = plan.incoming.begin();
    for (const TrackerRowsPlan::Step& step : plan.steps) {
        // Worked out afresh for each step, since the erases and inserts of earlier steps
        // invalidate iterators.
        const auto first = rows_.begin() + step.first;
        switch (step.kind) {
        case Kind::remove:
            beginRemoveRows({}, step.first, step.last);
            for (auto it = first; it != rows_.begin() + step.last + 1; ++it)
                release(std::move(*it));
            rows_.erase(first, rows_.begin() + step.last + 1);
            endRemoveRows();
            break;
        case Kind::move: {
            // The destination counts rows before the move. As rows only move up, last is below
            // first and is also the row's final index.
            beginMoveRows({}, step.first, step.first, {}, step.last);
            TrackerRowPtr moved = std::move(*first);
            rows_.erase(first);
            rows_.insert(rows_.begin() + step.last, std::move(moved));
            endMoveRows();
            break;
        }
        case Kind::insert: {
            // The insert takes exactly as many incoming rows as its range spans: rows 2 to 4 take
            // three. The iterator must then stand at the first row of the next insert or change.
            const auto end = incoming + (step.last - step.first + 1);
            beginInsertRows({}, step.first, step.last);
            rows_.insert(first, std::make_move_iterator(incoming), std::make_move_iterator(end));
            endInsertRows();
            incoming = end;
            break;
        }
        case Kind::change:
            for (auto it = first; it != rows_.begin() + step.last + 1; ++it)
                release(std::exchange(*it, std::move(*incoming++)));
            // The new version is stored even when no shown text changed, so find() and record()
            // give current data while the views are left alone.
            if (!step.roles.isEmpty())
                emit dataChanged(index(step.first), index(step.last), step.roles);
            break;
        }
    }
    // Raised once for the whole plan, not per step, and before countChanged, so a handler of that
    // signal takes a snapshot with the new number.
    ++generation_;
    if (count() != before)
        emit countChanged();
    return true;
}

} // namespace quenzit
