#pragma once

#include "core/override/override_rules.h"
#include "models/profile/rule.h"
#include "state/shared_list.h"

#include <QAbstractListModel>
#include <QVariantMap>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace quenzit {

// A rule as screens read it: the record's keys with the id as decimal text (a QML number cannot
// hold every 64-bit id).
QVariantMap ruleToVariant(const Rule& rule);
// The rule a screen hands back; none for a map that is not a rule.
std::optional<Rule> ruleFromVariant(const QVariantMap& map);

// Rules as list rows. A new list that moves one rule is reported as that move, one that only adds
// or only removes rules as those insertions or removals, and changed rules as changed rows, so a
// reorderable list keeps its rows (and a drag in progress) across the update; only other changes
// reset the model.
class RuleListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        RuleRole = Qt::UserRole + 1,
        RuleIdRole,
        KindRole,
        ContentRole,
        TargetRole,
        RawValueRole,
        InvalidRole,
        StatusColorRole,
        EnabledRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Reads the rules through their handle (a reordered list is read in its order, never laid
    // out): a move or changed rules touch only their rows, and only a reset copies the whole list.
    // The same rules in the same order are no change.
    void setRules(const SharedList<Rule>& rules);
    const std::vector<Rule>& rules() const { return m_rules; }
    // Whether MATCH counts as a built-in target in this list.
    void setAllowMatchTarget(bool allow);
    // The list's own validity test (none: only DIRECT and REJECT, and MATCH where allowed, are
    // valid); every row is judged again.
    void setChecker(RuleChecker checker);
    // The ids of the rules switched off (the `enabled` role).
    void setDisabledIds(std::set<std::int64_t> ids);

private:
    bool applyMove(const SharedList<Rule>& next);
    bool applyRun(const SharedList<Rule>& next);
    void changedRows(const SharedList<Rule>& next);

    std::vector<Rule> m_rules;
    bool m_allowMatchTarget = false;
    RuleChecker m_checker;
    std::set<std::int64_t> m_disabledIds;
};

} // namespace quenzit
