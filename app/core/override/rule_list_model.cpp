/*
 * Serves a list of rules as rows and turns each new list into row signals that let views keep what
 * they already show. setRules tries its cases in a fixed order: same ids in the same order, one
 * moved rule, rows only added or only removed, and last a full reset. The cases that keep rows
 * first bring the stored ids into the new order and then let changedRows copy edited values, so
 * ids and positions must agree before it runs. Validity and enabled state are worked out on each
 * read, which is why their setters announce the roles they affect.
 */
#include "core/override/rule_list_model.h"

#include "common/json/json_reader.h"

#include <algorithm>

namespace quenzit {

namespace {

QVariant optionalTextVariant(const std::optional<std::string>& text)
{
    return text ? QVariant(QString::fromStdString(*text)) : QVariant();
}

// A missing key reads as an invalid variant, so a missing field and a null one both become JSON
// null.
Json optionalTextJson(const QVariant& value)
{
    return value.isNull() || !value.isValid() ? Json() : Json(value.toString().toStdString());
}

// Compares ids only, so a rule edited in place still counts as the same. Passing both end
// iterators makes lists of different length unequal instead of reading past the shorter one.
bool sameIds(const std::vector<Rule>& a, const SharedList<Rule>& b)
{
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](const Rule& x, const Rule& y) { return x.id == y.id; });
}

const char* statusColorName(RuleStatusColor color)
{
    switch (color) {
    case RuleStatusColor::direct:
        return "direct";
    case RuleStatusColor::reject:
        return "reject";
    case RuleStatusColor::tertiary:
        return "tertiary";
    case RuleStatusColor::error:
        return "error";
    }
    // Reached only by a value outside the cases above, which is shown as an error.
    return "error";
}

} // namespace

QVariantMap ruleToVariant(const Rule& rule)
{
    QVariantMap map;
    map.insert(QStringLiteral("id"), QString::number(rule.id));
    // The length is passed along, so the conversion does not depend on a terminating zero.
    map.insert(QStringLiteral("ruleAction"),
        QString::fromUtf8(
            enumName(rule.ruleAction).data(), static_cast<qsizetype>(enumName(rule.ruleAction).size())));
    map.insert(QStringLiteral("content"), optionalTextVariant(rule.content));
    map.insert(QStringLiteral("ruleTarget"), optionalTextVariant(rule.ruleTarget));
    map.insert(QStringLiteral("ruleProvider"), optionalTextVariant(rule.ruleProvider));
    map.insert(QStringLiteral("subRule"), optionalTextVariant(rule.subRule));
    map.insert(QStringLiteral("noResolve"), rule.noResolve);
    map.insert(QStringLiteral("src"), rule.src);
    map.insert(QStringLiteral("order"), optionalTextVariant(rule.order));
    return map;
}

std::optional<Rule> ruleFromVariant(const QVariantMap& map)
{
    bool ok = false;
    // Reading the id through text keeps all 64 bits: 9007199254740993 comes back as itself, where
    // a double would give 9007199254740992. A missing or non-numeric id clears ok.
    const qint64 id = map.value(QStringLiteral("id")).toString().toLongLong(&ok);
    if (!ok) {
        return std::nullopt;
    }
    Json json = Json::object();
    json["id"] = id;
    json["ruleAction"] = map.value(QStringLiteral("ruleAction")).toString().toStdString();
    json["content"] = optionalTextJson(map.value(QStringLiteral("content")));
    json["ruleTarget"] = optionalTextJson(map.value(QStringLiteral("ruleTarget")));
    json["ruleProvider"] = optionalTextJson(map.value(QStringLiteral("ruleProvider")));
    json["subRule"] = optionalTextJson(map.value(QStringLiteral("subRule")));
    json["noResolve"] = map.value(QStringLiteral("noResolve")).toBool();
    json["src"] = map.value(QStringLiteral("src")).toBool();
    json["order"] = optionalTextJson(map.value(QStringLiteral("order")));
    // Only a failed read of the record means no rule; other exceptions pass to the caller.
    try {
        return Rule::fromJson(json);
    } catch (const JsonReadError&) {
        return std::nullopt;
    }
}

int RuleListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so a valid parent, which is a row, has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rules.size());
}

QVariant RuleListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) {
        return {};
    }
    const Rule& rule = m_rules[static_cast<std::size_t>(index.row())];
    switch (role) {
    case RuleRole:
        return ruleToVariant(rule);
    case RuleIdRole:
        return QString::number(rule.id);
    case KindRole:
        return QString::fromUtf8(
            enumName(rule.ruleAction).data(), static_cast<qsizetype>(enumName(rule.ruleAction).size()));
    case ContentRole:
        return QString::fromStdString(ruleRowContent(rule));
    case TargetRole:
        return optionalTextVariant(ruleRowTarget(rule));
    case RawValueRole:
        return QString::fromStdString(rawValue(rule));
    case InvalidRole:
        // The verdict is not cached: the checker runs again for each read of this role and of the
        // status colour.
        return checkRuleInvalid(rule, m_allowMatchTarget, m_checker).invalid;
    case StatusColorRole:
        return QString::fromLatin1(
            statusColorName(checkRuleInvalid(rule, m_allowMatchTarget, m_checker).color));
    case EnabledRole:
        return !m_disabledIds.contains(rule.id);
    default:
        return {};
    }
}

QHash<int, QByteArray> RuleListModel::roleNames() const
{
    return {
        {RuleRole, "rule"},
        {RuleIdRole, "ruleId"},
        {KindRole, "kind"},
        {ContentRole, "content"},
        {TargetRole, "target"},
        {RawValueRole, "rawValue"},
        {InvalidRole, "invalid"},
        {StatusColorRole, "statusColor"},
        {EnabledRole, "ruleEnabled"},
    };
}

// The id check must come first, because applyMove relies on at least one position differing; with
// equal lists its forward scan would run off the end.
void RuleListModel::setRules(const SharedList<Rule>& rules)
{
    if (sameIds(m_rules, rules)) {
        changedRows(rules);
        return;
    }
    // Both leave the rows and signals untouched when they return false, so the next attempt still
    // starts from the old list.
    if (applyMove(rules) || applyRun(rules)) {
        return;
    }
    beginResetModel();
    m_rules.assign(rules.begin(), rules.end());
    endResetModel();
}

// One rule taken out and put back elsewhere, the others in their order.
bool RuleListModel::applyMove(const SharedList<Rule>& next)
{
    const std::size_t size = m_rules.size();
    if (next.size() != size || size < 2) {
        return false;
    }
    // Trims the equal head and tail, leaving first..last as the span that differs. From 1 2 3 4 5
    // to 1 3 4 2 5, first is 1 and last is 3.
    std::size_t first = 0;
    while (first < size && m_rules[first].id == next[first].id) {
        ++first;
    }
    std::size_t last = size - 1;
    while (last > first && m_rules[last].id == next[last].id) {
        --last;
    }
    // Checks that old rows from..to-1 reappear in the new list shifted by one place, which is what
    // taking one rule out does to those it passes.
    const auto shiftedEqual = [&](std::size_t from, std::size_t to, std::ptrdiff_t shift) {
        for (std::size_t i = from; i < to; ++i) {
            if (m_rules[i].id != next[static_cast<std::size_t>(static_cast<std::ptrdiff_t>(i) + shift)].id) {
                return false;
            }
        }
        return true;
    };
    std::size_t from = 0;
    std::size_t to = 0;
    // In the example above rule 2 went from row 1 to row 3, and rules 3 and 4 each slid up by one.
    // Two swapped neighbours fit both cases and are reported as a move down.
    if (m_rules[first].id == next[last].id && shiftedEqual(first + 1, last + 1, -1)) {
        from = first; // moved down to `last`
        to = last;
    } else if (m_rules[last].id == next[first].id && shiftedEqual(first, last, 1)) {
        from = last; // moved up to `first`
        to = first;
    } else {
        return false;
    }
    // Qt wants the row, in the old numbering, before which the moved row lands. Moving row 1 to
    // row 3 therefore passes 4, while moving row 3 up to row 1 passes 1.
    const int destination = static_cast<int>(to > from ? to + 1 : to);
    beginMoveRows({}, static_cast<int>(from), static_cast<int>(from), {}, destination);
    moveWithin(m_rules, from, to);
    endMoveRows();
    // So far only ids were compared; a rule edited in the same update is picked up here, now that
    // positions match.
    changedRows(next);
    return true;
}

// Rules added or removed anywhere, the others in their order: each run is reported on its own.
bool RuleListModel::applyRun(const SharedList<Rule>& next)
{
    const bool inserting = next.size() > m_rules.size();
    const std::size_t longerSize = inserting ? next.size() : m_rules.size();
    const std::size_t shorterSize = inserting ? m_rules.size() : next.size();
    const auto longerId = [&](std::size_t i) { return inserting ? next[i].id : m_rules[i].id; };
    const auto shorterId = [&](std::size_t i) { return inserting ? m_rules[i].id : next[i].id; };
    // Which entries of the longer list the shorter one keeps, matched in order.
    std::vector<bool> kept(longerSize, false);
    // Walks both lists once and succeeds exactly when the shorter one is contained in the longer
    // one in order. For 1 2 3 4 5 against 1 4 5, entries 1 and 2 stay unkept and form one run.
    std::size_t matched = 0;
    for (std::size_t i = 0; i < longerSize && matched < shorterSize; ++i) {
        if (longerId(i) == shorterId(matched)) {
            kept[i] = true;
            ++matched;
        }
    }
    // Lists of equal length with different ids end here too, as do updates that both add and
    // remove rules.
    if (matched != shorterSize) {
        return false;
    }
    if (inserting) {
        // Going forward, the rows before i already match the new list, so a position in next is
        // also the row to insert at. From 1 4 5 to 1 2 3 4 5 6, rows 1 to 2 go in first and then
        // row 5.
        for (std::size_t i = 0; i < longerSize;) {
            if (kept[i]) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < longerSize && !kept[end]) {
                ++end;
            }
            // Qt counts the last row as included, while end is one past the run.
            beginInsertRows({}, static_cast<int>(i), static_cast<int>(end) - 1);
            m_rules.insert(m_rules.begin() + static_cast<std::ptrdiff_t>(i),
                next.begin() + static_cast<std::ptrdiff_t>(i),
                next.begin() + static_cast<std::ptrdiff_t>(end));
            endInsertRows();
            i = end;
        }
    } else {
        // Going backward keeps the old positions in kept valid, since an erase shifts only the
        // rows behind it.
        for (std::size_t i = longerSize; i > 0;) {
            if (kept[i - 1]) {
                --i;
                continue;
            }
            std::size_t first = i - 1;
            while (first > 0 && !kept[first - 1]) {
                --first;
            }
            beginRemoveRows({}, static_cast<int>(first), static_cast<int>(i) - 1);
            m_rules.erase(m_rules.begin() + static_cast<std::ptrdiff_t>(first),
                m_rules.begin() + static_cast<std::ptrdiff_t>(i));
            endRemoveRows();
            i = first;
        }
    }
    changedRows(next);
    return true;
}

// Needs m_rules to hold the same ids at the same positions as next. Each differing row gets its
// own signal, sent without a role list, so views treat every role of that row as changed.
void RuleListModel::changedRows(const SharedList<Rule>& next)
{
    for (std::size_t i = 0; i < next.size(); ++i) {
        if (!(m_rules[i] == next[i])) {
            m_rules[i] = next[i];
            const QModelIndex row = index(static_cast<int>(i));
            emit dataChanged(row, row);
        }
    }
}

void RuleListModel::setAllowMatchTarget(bool allow)
{
    if (allow == m_allowMatchTarget) {
        return;
    }
    m_allowMatchTarget = allow;
    // An empty list has no first or last row to name in the signal.
    if (!m_rules.empty()) {
        emit dataChanged(index(0), index(rowCount() - 1), {InvalidRole, StatusColorRole});
    }
}

// There is no early return for an unchanged checker, so each call makes views read the two
// validity roles again.
void RuleListModel::setChecker(RuleChecker checker)
{
    m_checker = std::move(checker);
    if (!m_rules.empty()) {
        emit dataChanged(index(0), index(rowCount() - 1), {InvalidRole, StatusColorRole});
    }
}

void RuleListModel::setDisabledIds(std::set<std::int64_t> ids)
{
    if (ids == m_disabledIds) {
        return;
    }
    m_disabledIds = std::move(ids);
    if (!m_rules.empty()) {
        // Validity does not depend on these ids, so only the enabled role is announced.
        emit dataChanged(index(0), index(rowCount() - 1), {EnabledRole});
    }
}

} // namespace quenzit
