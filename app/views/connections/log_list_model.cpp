/*
 * Stores the log oldest first and shows it newest first. setLines finds how many stored lines fell
 * off the front, removes them, then appends what is new; the views see the last rows go and new
 * rows arrive at row 0. data() turns the row number round to reach the stored line.
 */
#include "views/connections/log_list_model.h"

#include "enum/enum_table.h"

#include <algorithm>

namespace quenzit {

namespace {

// How many of the shown lines were dropped at the front when the rest continues into `next`;
// all of them when `next` does not continue the shown lines.
std::size_t logDroppedFront(const std::vector<Log>& shown, const std::vector<Log>& next)
{
    for (std::size_t dropped = 0; dropped < shown.size(); ++dropped) {
        const std::size_t rest = shown.size() - dropped;
        if (rest > next.size())
            continue;
        // At least one line is left here and next is no shorter, so next[0] exists. The smallest
        // drop that fits wins: shown A B C and next B C D give 1.
        if (shown[dropped] == next[0]
            && std::equal(shown.begin() + static_cast<std::ptrdiff_t>(dropped), shown.end(), next.begin()))
            return dropped;
    }
    return shown.size();
}

} // namespace

int LogListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant LogListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    // With 5 lines, row 0 reads index 4 and row 4 reads index 0.
    const Log& line = rows_[rows_.size() - 1 - static_cast<std::size_t>(index.row())];
    switch (role) {
    case PayloadRole:
        return QString::fromStdString(line.payload);
    case LevelRole:
        return QString::fromUtf8(
            enumName(line.logLevel).data(), static_cast<qsizetype>(enumName(line.logLevel).size()));
    case DateTimeRole:
        return QString::fromStdString(line.dateTime);
    default:
        return {};
    }
}

QHash<int, QByteArray> LogListModel::roleNames() const
{
    return {{PayloadRole, "payload"}, {LevelRole, "level"}, {DateTimeRole, "dateTime"}};
}

void LogListModel::setLines(std::vector<Log> lines)
{
    const int before = count();
    const std::size_t dropped = logDroppedFront(rows_, lines);
    if (dropped > 0) {
        // Dropping 2 of 5 stored lines removes rows 3 to 4, the oldest ones on screen.
        beginRemoveRows({}, count() - static_cast<int>(dropped), count() - 1);
        rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(dropped));
        endRemoveRows();
    }
    // What is stored now equals the start of lines, so only the tail beyond it is new. After a
    // full drop that is the whole list.
    if (lines.size() > rows_.size()) {
        const int first = count();
        beginInsertRows({}, 0, static_cast<int>(lines.size()) - first - 1);
        rows_.insert(rows_.end(), std::make_move_iterator(lines.begin() + first),
            std::make_move_iterator(lines.end()));
        endInsertRows();
    }
    // A full log that loses one line and gains one keeps its count, so no signal goes out.
    if (count() != before)
        emit countChanged();
}

} // namespace quenzit
