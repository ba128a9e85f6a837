#pragma once

// The user's own rules: the global list, each profile's added and custom lists and the global
// rules a profile switches off. Placement lives on each rule's link as a fractional key.

#include "database/rules_dao.h"
#include "models/profile/rule.h"
#include "providers/database_lists.h"

#include <cstdint>
#include <set>
#include <string>

namespace quenzit {

// A list of rules in key order. A new rule goes first; a move writes only the moved rule's key.
class RuleList : public AsyncListNotifier<Rule> {
public:
    AsyncSource<List> build() override;

    // Replaces the rule with the same id in place, or puts it first with a key before the first.
    void put(const Rule& rule);
    void delAll(const std::set<std::int64_t>& ids);
    // Moves the rule at `from` to the drop position `to` (counted before the move, as a
    // reorderable list reports it). A key between neighbours that are out of order raises
    // OrderKeyError after the moved list is shown; nothing is written then.
    void order(std::size_t from, std::size_t to);

protected:
    virtual db::Query<std::vector<Rule>> query(db::RulesDao& dao) const = 0;
    virtual QCoro::Task<std::int64_t> putRule(db::RulesDao& dao, Rule rule) const = 0;
    virtual QCoro::Task<std::int64_t> orderRule(
        db::RulesDao& dao, std::string key, std::int64_t ruleId) const = 0;
};

class GlobalRules : public RuleList {
protected:
    db::Query<std::vector<Rule>> query(db::RulesDao& dao) const override;
    QCoro::Task<std::int64_t> putRule(db::RulesDao& dao, Rule rule) const override;
    QCoro::Task<std::int64_t> orderRule(
        db::RulesDao& dao, std::string key, std::int64_t ruleId) const override;
};

class ProfileAddedRules : public WithKey<RuleList, std::int64_t> {
protected:
    db::Query<std::vector<Rule>> query(db::RulesDao& dao) const override;
    QCoro::Task<std::int64_t> putRule(db::RulesDao& dao, Rule rule) const override;
    QCoro::Task<std::int64_t> orderRule(
        db::RulesDao& dao, std::string key, std::int64_t ruleId) const override;
};

class ProfileCustomRules : public WithKey<RuleList, std::int64_t> {
protected:
    db::Query<std::vector<Rule>> query(db::RulesDao& dao) const override;
    QCoro::Task<std::int64_t> putRule(db::RulesDao& dao, Rule rule) const override;
    QCoro::Task<std::int64_t> orderRule(
        db::RulesDao& dao, std::string key, std::int64_t ruleId) const override;
};

// The ids of the global rules a profile switches off.
class ProfileDisabledRuleIds : public WithKey<AsyncListNotifier<std::int64_t>, std::int64_t> {
public:
    AsyncSource<List> build() override;
    // Switches the rule off; an id already present keeps its one place.
    void put(std::int64_t ruleId);
    void del(std::int64_t ruleId);
};

extern const NotifierProvider<GlobalRules> globalRulesProvider;
extern const NotifierFamily<ProfileAddedRules, std::int64_t> profileAddedRulesProvider;
extern const NotifierFamily<ProfileCustomRules, std::int64_t> profileCustomRulesProvider;
extern const NotifierFamily<ProfileDisabledRuleIds, std::int64_t> profileDisabledRuleIdsProvider;
// The number of the profile's custom rules.
extern const AsyncProviderFamily<std::int64_t, std::int64_t> customRulesCountProvider;

} // namespace quenzit
