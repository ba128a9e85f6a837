#pragma once

#include "database/database.h"
#include "models/profile/profile_rule_link.h"
#include "models/profile/rule.h"

#include <set>

namespace quenzit::db {

// Rules and their membership in the global added list and in each profile's added, custom and
// disabled lists. The place of a rule in a list is the order key on its link.
class RulesDao {
public:
    explicit RulesDao(Database& database)
        : m_database(database)
    { }

    Query<std::vector<Rule>> queryGlobalAddedRules() const;
    Query<std::vector<Rule>> queryProfileAddedRules(std::int64_t profileId) const;
    Query<std::vector<Rule>> queryProfileCustomRules(std::int64_t profileId) const;
    Query<std::vector<Rule>> queryProfileDisabledRules(std::int64_t profileId) const;
    Query<std::int64_t> profileCustomRulesCount(std::int64_t profileId) const;
    // What a standard profile's configuration receives: the global rules not disabled for it, then
    // its own added rules, each part greatest key first.
    Query<std::vector<Rule>> queryAddedRules(std::int64_t profileId) const;

    QCoro::Task<std::int64_t> putGlobalRule(Rule rule);
    QCoro::Task<std::int64_t> putProfileAddedRule(std::int64_t profileId, Rule rule);
    QCoro::Task<std::int64_t> putProfileCustomRule(std::int64_t profileId, Rule rule);

    QCoro::Task<std::int64_t> orderGlobalRule(std::string order, std::int64_t ruleId);
    QCoro::Task<std::int64_t> orderProfileAddedRule(
        std::int64_t profileId, std::string order, std::int64_t ruleId);
    QCoro::Task<std::int64_t> orderProfileCustomRule(
        std::int64_t profileId, std::string order, std::int64_t ruleId);

    QCoro::Task<void> delRules(std::set<std::int64_t> ruleIds);
    QCoro::Task<std::int64_t> renameCustomRuleTarget(
        std::int64_t profileId, std::string newName, std::string oldName);
    // The statement of that rename, for writes that carry it inside a larger transaction.
    static Statement renameCustomRuleTargetStatement(
        std::int64_t profileId, std::string newName, std::string oldName);

    QCoro::Task<std::int64_t> putDisabledLink(std::int64_t profileId, std::int64_t ruleId);
    QCoro::Task<bool> delDisabledLink(std::int64_t profileId, std::int64_t ruleId);

    // Steps added to the caller's batch.
    static void restoreWithBatch(
        Batch& batch, const std::vector<Rule>& rules, const std::vector<ProfileRuleLink>& links);
    static void setWithBatch(Batch& batch, const std::vector<Rule>& rules, std::int64_t profileId);

    // Gives every link a fresh key (run by the schema upgrade, on the worker).
    static void resetOrders(SqliteConnection& connection);

private:
    Query<std::vector<Rule>> list(
        std::optional<std::int64_t> profileId, std::optional<RuleScene> scene) const;
    QCoro::Task<std::int64_t> put(
        Rule rule, std::optional<std::int64_t> profileId, std::optional<RuleScene> scene);
    QCoro::Task<std::int64_t> order(std::string order, std::int64_t ruleId,
        std::optional<std::int64_t> profileId, std::optional<RuleScene> scene);

    Database& m_database;
};

// The stored forms of a rule row and a link row, in column order.
std::vector<SqlValue> ruleColumns(const Rule& rule);
std::vector<SqlValue> linkColumns(const ProfileRuleLink& link, const std::optional<std::string>& order);

} // namespace quenzit::db
