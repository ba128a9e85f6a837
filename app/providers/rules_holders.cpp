/*
 * Rule lists are streamed out of the database, and each edit hands the base notifier two things:
 * the list as it will look afterwards and a callback that writes the same edit to the database.
 * RuleList carries the shared edits, while its subclasses supply only the query and the writes
 * that depend on where the rules belong. The profile variants pass key() to those calls to pick
 * the profile. Disabled rules follow the same pattern on bare ids.
 */
#include "providers/rules_holders.h"

#include "common/collections/collection_utils.h"

#include <algorithm>

namespace quenzit {

AsyncSource<RuleList::List> RuleList::build()
{
    return listStream(query(database().rulesDao()));
}

void RuleList::put(const Rule& rule)
{
    const List snapshot = currentList();
    // The first rule's key is the bound for the new one; an empty list gives none. The list and
    // the database both receive this keyed copy, so they agree on the placement.
    Rule keyed = autoOrder(rule, snapshot.empty() ? std::nullopt : orderKeyOf(snapshot.front()));
    std::vector<Rule> next
        = copyAndPut(snapshot.get(), keyed, [id = keyed.id](const Rule& each) { return each.id == id; });
    // The callback holds its own copy of the rule, so the write doesn't depend on locals of this
    // call.
    changeFrom(snapshot, std::move(next),
        [this, keyed] { return discardResult(putRule(database().rulesDao(), keyed)); });
}

void RuleList::delAll(const std::set<std::int64_t>& ids)
{
    std::vector<Rule> next = currentList();
    // An id that isn't in the list is passed over here: with rules 1, 2, 3 and ids 2, 9 the list
    // becomes 1, 3, while the delete still receives both ids.
    std::erase_if(next, [&ids](const Rule& each) { return ids.contains(each.id); });
    change(std::move(next), [this, ids] { return database().rulesDao().delRules(ids); });
}

void RuleList::order(std::size_t from, std::size_t to)
{
    moveAndWrite(from, to, [this](std::string key, Rule rule) {
        return discardResult(orderRule(database().rulesDao(), std::move(key), rule.id));
    });
}

db::Query<std::vector<Rule>> GlobalRules::query(db::RulesDao& dao) const
{
    return dao.queryGlobalAddedRules();
}
QCoro::Task<std::int64_t> GlobalRules::putRule(db::RulesDao& dao, Rule rule) const
{
    return dao.putGlobalRule(std::move(rule));
}
QCoro::Task<std::int64_t> GlobalRules::orderRule(
    db::RulesDao& dao, std::string key, std::int64_t ruleId) const
{
    return dao.orderGlobalRule(std::move(key), ruleId);
}

db::Query<std::vector<Rule>> ProfileAddedRules::query(db::RulesDao& dao) const
{
    return dao.queryProfileAddedRules(key());
}
QCoro::Task<std::int64_t> ProfileAddedRules::putRule(db::RulesDao& dao, Rule rule) const
{
    return dao.putProfileAddedRule(key(), std::move(rule));
}
QCoro::Task<std::int64_t> ProfileAddedRules::orderRule(
    db::RulesDao& dao, std::string order, std::int64_t ruleId) const
{
    return dao.orderProfileAddedRule(key(), std::move(order), ruleId);
}

db::Query<std::vector<Rule>> ProfileCustomRules::query(db::RulesDao& dao) const
{
    return dao.queryProfileCustomRules(key());
}
QCoro::Task<std::int64_t> ProfileCustomRules::putRule(db::RulesDao& dao, Rule rule) const
{
    return dao.putProfileCustomRule(key(), std::move(rule));
}
QCoro::Task<std::int64_t> ProfileCustomRules::orderRule(
    db::RulesDao& dao, std::string order, std::int64_t ruleId) const
{
    return dao.orderProfileCustomRule(key(), std::move(order), ruleId);
}

AsyncSource<ProfileDisabledRuleIds::List> ProfileDisabledRuleIds::build()
{
    return heldWhileWriting(mapStream<std::vector<Rule>, List>(
        queryStream(database().rulesDao().queryProfileDisabledRules(key())),
        [](const std::vector<Rule>& rules) {
            std::vector<std::int64_t> ids;
            ids.reserve(rules.size());
            for (const Rule& rule : rules) {
                ids.push_back(rule.id);
            }
            return List(std::move(ids));
        }));
}

void ProfileDisabledRuleIds::put(std::int64_t ruleId)
{
    // Putting 7 into 4, 7 leaves 4, 7, and the link write is still handed over.
    std::vector<std::int64_t> next
        = copyAndPut(currentList().get(), ruleId, [ruleId](std::int64_t each) { return each == ruleId; });
    change(std::move(next),
        [this, ruleId] { return discardResult(database().rulesDao().putDisabledLink(key(), ruleId)); });
}

void ProfileDisabledRuleIds::del(std::int64_t ruleId)
{
    std::vector<std::int64_t> next = currentList();
    // An absent id leaves the list as it was; the link's removal is handed over all the same.
    std::erase(next, ruleId);
    change(std::move(next),
        [this, ruleId] { return discardResult(database().rulesDao().delDisabledLink(key(), ruleId)); });
}

const NotifierProvider<GlobalRules> globalRulesProvider {"globalRulesProvider", Lifetime::autoDispose};
const NotifierFamily<ProfileAddedRules, std::int64_t> profileAddedRulesProvider {
    "profileAddedRulesProvider", Lifetime::autoDispose};
const NotifierFamily<ProfileCustomRules, std::int64_t> profileCustomRulesProvider {
    "profileCustomRulesProvider", Lifetime::autoDispose};
const NotifierFamily<ProfileDisabledRuleIds, std::int64_t> profileDisabledRuleIdsProvider {
    "profileDisabledRuleIdsProvider", Lifetime::autoDispose};
// The database provider is read, not watched, so new counts come from the query's stream rather
// than from a rebuild.
const AsyncProviderFamily<std::int64_t, std::int64_t> customRulesCountProvider {"customRulesCountProvider",
    Lifetime::autoDispose, [](Ref& ref, const std::int64_t& profileId) -> AsyncSource<std::int64_t> {
        return queryStream(ref.read(databaseProvider)->rulesDao().profileCustomRulesCount(profileId));
    }};

} // namespace quenzit
