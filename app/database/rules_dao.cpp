/*
 * Stores rules and the links that place them in lists, using SQLite. A rule's data is one row in
 * `rules`, and each list it belongs to is one link row holding the profile, scene and order key,
 * so a rule can move or be disabled without its own row changing. The per-list methods are thin
 * wrappers that fix the profile and scene and pass them to `list`, `put` or `order`, where no
 * profile stands for the global list. The batch methods only queue statements on the caller's
 * batch, and their sequence matters because links refer to rules.
 */
#include "database/rules_dao.h"

#include "common/ids/indexing.h"
#include "database/schema.h"

namespace quenzit::db {

namespace {

// Reads and `put` name both tables, because a rule list depends on the rule rows as well as on the
// link rows.
const TableSet kRuleTables {std::string(schema::rules), std::string(schema::profileRuleLinks)};

// The rule's columns, then its link's key (the rule's order in the list read).
constexpr const char* kRuleSelect
    = "SELECT rules.id, rules.rule_action, rules.content, rules.rule_target, rules.rule_provider, "
      "rules.sub_rule, "
      "rules.no_resolve, rules.src, profile_rule_mapping.\"order\" "
      "FROM rules INNER JOIN profile_rule_mapping ON profile_rule_mapping.rule_id = rules.id ";

// The name written here is what `toLink` parses back, so changing a scene's name strands rows
// stored under the old one: the scene queries stop matching them and `toLink` throws.
std::string sceneName(RuleScene scene)
{
    return std::string(enumName(scene));
}

SqlValue optionalText(const std::optional<std::string>& text)
{
    return sqlOptional(text);
}

// Reads columns by position, so indexes 0 to 8 must stay in step with `kRuleSelect`. Index 8 is
// the link's key, so the same rule can come back with a different `order` from each list.
Rule toRule(const Row& row)
{
    Rule rule;
    rule.id = row.integer(0);
    const auto& action = row.text(1);
    auto kind = enumFromName<RuleAction>(action);
    // `toRules` catches nothing, so one row with an unknown kind fails the whole read.
    if (!kind)
        throw DatabaseError("unknown rule kind \"" + action + "\"");
    rule.ruleAction = *kind;
    rule.content = row.optionalText(2);
    rule.ruleTarget = row.optionalText(3);
    rule.ruleProvider = row.optionalText(4);
    rule.subRule = row.optionalText(5);
    rule.noResolve = row.boolean(6);
    rule.src = row.boolean(7);
    rule.order = row.optionalText(8);
    return rule;
}

std::vector<Rule> toRules(const Rows& rows)
{
    std::vector<Rule> rules;
    rules.reserve(rows.size());
    for (const auto& row : rows)
        rules.push_back(toRule(row));
    return rules;
}

ProfileRuleLink toLink(const Row& row)
{
    // Columns: profile_id, rule_id, scene, order.
    ProfileRuleLink link;
    link.profileId = row.optionalInteger(0);
    link.ruleId = row.integer(1);
    if (auto scene = row.optionalText(2)) {
        auto value = enumFromName<RuleScene>(*scene);
        if (!value)
            throw DatabaseError("unknown rule scene \"" + *scene + "\"");
        link.scene = *value;
    }
    link.order = row.optionalText(3);
    return link;
}

Statement upsertRule(const Rule& rule)
{
    return {schema::rulesTable().upsertStatement(), ruleColumns(rule)};
}

Statement upsertLink(const ProfileRuleLink& link, const std::optional<std::string>& order)
{
    return {schema::profileRuleLinksTable().upsertStatement(), linkColumns(link, order)};
}

// A count of 3 gives "?, ?, ?" and 0 gives an empty text.
std::string placeholders(std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += i ? ", ?" : "?";
    return text;
}

} // namespace

// The values must follow the column order of `schema::rulesTable()`, since the upsert binds them
// by position. `rule.order` is left out because it belongs to the link.
std::vector<SqlValue> ruleColumns(const Rule& rule)
{
    return {rule.id, std::string(enumName(rule.ruleAction)), optionalText(rule.content),
        optionalText(rule.ruleTarget), optionalText(rule.ruleProvider), optionalText(rule.subRule),
        sqlBool(rule.noResolve), sqlBool(rule.src)};
}

// `key(link)` fills the primary key, so writing a second link with the same key updates the first.
// The `order` argument wins over `link.order`; with neither, the column is null.
std::vector<SqlValue> linkColumns(const ProfileRuleLink& link, const std::optional<std::string>& order)
{
    return {key(link), sqlOptional(link.profileId), link.ruleId,
        link.scene ? SqlValue(sceneName(*link.scene)) : sqlNull(), optionalText(order ? order : link.order)};
}

// Without a profile the scene is ignored; with a profile but no scene, the added list is read.
// Both branches sort by ascending key, the opposite direction to `queryAddedRules`.
Query<std::vector<Rule>> RulesDao::list(
    std::optional<std::int64_t> profileId, std::optional<RuleScene> scene) const
{
    Statement statement;
    if (profileId) {
        statement.sql = std::string(kRuleSelect)
            + "WHERE profile_rule_mapping.profile_id = ? AND profile_rule_mapping.scene = ? "
              "ORDER BY profile_rule_mapping.\"order\" ASC";
        statement.params = {*profileId, sceneName(scene.value_or(RuleScene::added))};
    } else {
        // A comparison with a bound null matches no row in SQL, so global links need their own `IS
        // NULL` text.
        statement.sql = std::string(kRuleSelect)
            + "WHERE profile_rule_mapping.profile_id IS NULL ORDER BY profile_rule_mapping.\"order\" ASC";
    }
    return {&m_database, std::move(statement), kRuleTables, toRules};
}

Query<std::vector<Rule>> RulesDao::queryGlobalAddedRules() const
{
    return list(std::nullopt, std::nullopt);
}

Query<std::vector<Rule>> RulesDao::queryProfileAddedRules(std::int64_t profileId) const
{
    return list(profileId, RuleScene::added);
}

Query<std::vector<Rule>> RulesDao::queryProfileCustomRules(std::int64_t profileId) const
{
    return list(profileId, RuleScene::custom);
}

Query<std::vector<Rule>> RulesDao::queryProfileDisabledRules(std::int64_t profileId) const
{
    return list(profileId, RuleScene::disabled);
}

// Uses the same join and filter as `list`, so it counts the rows that `queryProfileCustomRules`
// would return.
Query<std::int64_t> RulesDao::profileCustomRulesCount(std::int64_t profileId) const
{
    Statement statement {
        "SELECT COUNT(*) FROM rules INNER JOIN profile_rule_mapping ON "
        "profile_rule_mapping.rule_id = rules.id WHERE profile_rule_mapping.profile_id = ? AND "
        "profile_rule_mapping.scene = ?",
        {profileId, sceneName(RuleScene::custom)}};
    return {&m_database, std::move(statement), kRuleTables,
        [](const Rows& rows) { return rows.empty() ? std::int64_t(0) : rows.front().integer(0); }};
}

// The NOT IN clause covers both parts, so a disabled link hides the profile's own added rule as
// well as a global one. The CASE gives 1 for global links and null for the others; SQLite ranks
// null lowest, so DESC puts the global rules first. With global keys a0 and a1 and own keys a0 and
// a2, the result is global a1, a0, then own a2, a0. `?1` is numbered because the profile id is
// bound once but used twice.
Query<std::vector<Rule>> RulesDao::queryAddedRules(std::int64_t profileId) const
{
    Statement statement {std::string(kRuleSelect)
            + "WHERE (profile_rule_mapping.profile_id IS NULL OR (profile_rule_mapping.profile_id = ?1 AND "
              "profile_rule_mapping.scene = ?2)) AND profile_rule_mapping.rule_id NOT IN (SELECT rule_id "
              "FROM "
              "profile_rule_mapping WHERE profile_id = ?1 AND scene = ?3) "
              "ORDER BY CASE (profile_rule_mapping.profile_id IS NULL) WHEN 1 THEN 1 END DESC, "
              "profile_rule_mapping.\"order\" DESC",
        {profileId, sceneName(RuleScene::added), sceneName(RuleScene::disabled)}};
    return {&m_database, std::move(statement), kRuleTables, toRules};
}

// Upserts by `rule.id`, so putting an existing rule rewrites the single row shared by every list
// that links it. The link takes `rule.order` as its key, and a rule without one stores a null key,
// even over an earlier value.
QCoro::Task<std::int64_t> RulesDao::put(
    Rule rule, std::optional<std::int64_t> profileId, std::optional<RuleScene> scene)
{
    // The rule and its link are written together, always: the link never depends on what SQLite
    // reports as the last inserted row after an upsert that only updated.
    ProfileRuleLink link {profileId, rule.id, scene, rule.order};
    // `link` is built before this point because it reads `rule.id` and `rule.order`, which must
    // happen before `rule` is moved into the job.
    std::function<std::int64_t(SqliteConnection&)> job = [rule = std::move(rule), link = std::move(link)](
                                                             SqliteConnection& connection) {
        std::int64_t rowId = 0;
        connection.transaction([&] {
            // The link's `rule_id` references `rules`, so the rule row has to be there first.
            connection.execute(upsertRule(rule));
            connection.execute(upsertLink(link, std::nullopt));
            // The link's `id` is text, so its row id is a separate number that must be looked up.
            // An upsert that updates an existing link keeps that number.
            rowId = connection.query({"SELECT rowid FROM profile_rule_mapping WHERE id = ?", {key(link)}})
                        .at(0)
                        .integer(0);
        });
        return rowId;
    };
    auto rowId = co_await m_database.run<std::int64_t>(std::move(job), kRuleTables);
    co_return rowId;
}

QCoro::Task<std::int64_t> RulesDao::putGlobalRule(Rule rule)
{
    auto rowId = co_await put(std::move(rule), std::nullopt, std::nullopt);
    co_return rowId;
}

QCoro::Task<std::int64_t> RulesDao::putProfileAddedRule(std::int64_t profileId, Rule rule)
{
    auto rowId = co_await put(std::move(rule), profileId, RuleScene::added);
    co_return rowId;
}

QCoro::Task<std::int64_t> RulesDao::putProfileCustomRule(std::int64_t profileId, Rule rule)
{
    auto rowId = co_await put(std::move(rule), profileId, RuleScene::custom);
    co_return rowId;
}

// Changes only the link's key. The result is the number of links matched, 0 when the rule is not
// in that list.
QCoro::Task<std::int64_t> RulesDao::order(std::string order, std::int64_t ruleId,
    std::optional<std::int64_t> profileId, std::optional<RuleScene> scene)
{
    Statement statement;
    if (profileId) {
        statement = {"UPDATE profile_rule_mapping SET \"order\" = ? WHERE profile_id = ? AND rule_id = ? AND "
                     "scene = ?",
            {std::move(order), *profileId, ruleId, sceneName(scene.value_or(RuleScene::added))}};
    } else {
        // Matches the links written by `putGlobalRule`, which have neither profile nor scene.
        statement
            = {"UPDATE profile_rule_mapping SET \"order\" = ? WHERE profile_id IS NULL AND rule_id = ? AND "
               "scene IS NULL",
                {std::move(order), ruleId}};
    }
    auto result = co_await m_database.write(std::move(statement), schema::profileRuleLinks);
    co_return result.changes;
}

QCoro::Task<std::int64_t> RulesDao::orderGlobalRule(std::string order, std::int64_t ruleId)
{
    // `this->` is needed because the parameter `order` hides the method of the same name.
    auto changed = co_await this->order(std::move(order), ruleId, std::nullopt, std::nullopt);
    co_return changed;
}

QCoro::Task<std::int64_t> RulesDao::orderProfileAddedRule(
    std::int64_t profileId, std::string order, std::int64_t ruleId)
{
    auto changed = co_await this->order(std::move(order), ruleId, profileId, RuleScene::added);
    co_return changed;
}

QCoro::Task<std::int64_t> RulesDao::orderProfileCustomRule(
    std::int64_t profileId, std::string order, std::int64_t ruleId)
{
    auto changed = co_await this->order(std::move(order), ruleId, profileId, RuleScene::custom);
    co_return changed;
}

// Takes the rules out of all lists at once: the schema declares links with ON DELETE CASCADE, so
// where foreign keys are enforced a rule's links go with it.
QCoro::Task<void> RulesDao::delRules(std::set<std::int64_t> ruleIds)
{
    if (ruleIds.empty())
        co_return;
    Statement statement {"DELETE FROM rules WHERE id IN (" + placeholders(ruleIds.size()) + ")", {}};
    for (auto id : ruleIds)
        statement.params.emplace_back(id);
    co_await m_database.write(std::move(statement), schema::rules, true);
}

QCoro::Task<std::int64_t> RulesDao::renameCustomRuleTarget(
    std::int64_t profileId, std::string newName, std::string oldName)
{
    auto statement = renameCustomRuleTargetStatement(profileId, std::move(newName), std::move(oldName));
    auto result = co_await m_database.write(std::move(statement), schema::rules);
    co_return result.changes;
}

// Finds rules through the profile's custom links but writes the rule row, so a rule that is also
// linked elsewhere changes there too. Renaming "A" to "B" turns a MATCH rule with target "A" and
// content "A" into target "B" and null content. The CASE clears the content of each MATCH rule it
// reaches without comparing it with the old name.
Statement RulesDao::renameCustomRuleTargetStatement(
    std::int64_t profileId, std::string newName, std::string oldName)
{
    // A MATCH rule stored with its target doubled as its content loses that copy too, so the old
    // name stays nowhere.
    return {
        "UPDATE rules SET rule_target = ?, content = CASE WHEN rule_action = ? THEN NULL ELSE content END "
        "WHERE rule_target = ? AND id IN (SELECT rule_id FROM profile_rule_mapping WHERE profile_id = ? "
        "AND scene = ?)",
        {std::move(newName), std::string(enumName(RuleAction::MATCH)), std::move(oldName), profileId,
            sceneName(RuleScene::custom)}};
}

// Stores the link without an order key, as `queryAddedRules` only tests whether it exists. The
// rule and its other links stay untouched, so deleting this link is enough to bring the rule back.
QCoro::Task<std::int64_t> RulesDao::putDisabledLink(std::int64_t profileId, std::int64_t ruleId)
{
    ProfileRuleLink link {profileId, ruleId, RuleScene::disabled, std::nullopt};
    auto statement = upsertLink(link, std::nullopt);
    auto result = co_await m_database.write(std::move(statement), schema::profileRuleLinks);
    co_return result.lastInsertRowId;
}

// Rebuilds the link from the same values as `putDisabledLink`, so `key` gives the id stored there.
// That id is the primary key, so at most one row goes, and false means there was no such link.
QCoro::Task<bool> RulesDao::delDisabledLink(std::int64_t profileId, std::int64_t ruleId)
{
    ProfileRuleLink link {profileId, ruleId, RuleScene::disabled, std::nullopt};
    Statement statement {"DELETE FROM profile_rule_mapping WHERE id = ?", {key(link)}};
    auto result = co_await m_database.write(std::move(statement), schema::profileRuleLinks, true);
    co_return result.changes == 1;
}

// Replaces the profile's custom list. If it held rules 1, 2 and 3 and is set to 2 and 4, then 2
// and 4 are upserted, all three old links go, links to 2 and 4 are added, and rules 1 and 3 are
// deleted unless another list links them.
void RulesDao::setWithBatch(Batch& batch, const std::vector<Rule>& rules, std::int64_t profileId)
{
    for (const auto& rule : rules)
        batch.add(upsertRule(rule), schema::rules);
    batch.add({"DELETE FROM profile_rule_mapping WHERE profile_id = ? AND scene = ?",
                  {profileId, sceneName(RuleScene::custom)}},
        schema::profileRuleLinks, true);
    // A rule's position in `rules` decides its key; its own `order` is not used.
    const auto keys = indexing().generateNKeysBetween(int(rules.size()));
    for (std::size_t i = 0; i < rules.size(); ++i)
        batch.add(upsertLink({profileId, rules[i].id, RuleScene::custom, std::nullopt}, keys[i]),
            schema::profileRuleLinks);
    // Has to come last: before the new links exist, it would delete freshly upserted rules that no
    // other list holds. It covers the whole table, so unlinked rules from anywhere are removed.
    batch.add({"DELETE FROM rules WHERE id NOT IN (SELECT rule_id FROM profile_rule_mapping)", {}},
        schema::rules, true);
}

// Makes both tables hold just what is given. Rules outside `rules` are deleted before the links
// are added, so each link must refer to a rule in that list. With empty input the JSON is `[]`,
// NOT IN is true for each row, and the tables are emptied.
void RulesDao::restoreWithBatch(
    Batch& batch, const std::vector<Rule>& rules, const std::vector<ProfileRuleLink>& links)
{
    // The ids are passed as one JSON text, so the statement has a single parameter however many
    // rules there are. It is bound after the loop has collected them.
    Statement keepRules {"DELETE FROM rules WHERE id NOT IN (SELECT value FROM json_each(?))", {}};
    Json ruleIds = Json::array();
    for (const auto& rule : rules) {
        batch.add(upsertRule(rule), schema::rules);
        ruleIds.push_back(rule.id);
    }
    keepRules.params.emplace_back(ruleIds.dump());
    batch.add(std::move(keepRules), schema::rules, true);

    // Keys follow the position in `links` and replace the orders the links carry.
    const auto keys = indexing().generateNKeysBetween(int(links.size()));
    Json linkKeys = Json::array();
    for (std::size_t i = 0; i < links.size(); ++i) {
        batch.add(upsertLink(links[i], keys[i]), schema::profileRuleLinks);
        linkKeys.push_back(key(links[i]));
    }
    batch.add({"DELETE FROM profile_rule_mapping WHERE id NOT IN (SELECT value FROM json_each(?))",
                  {linkKeys.dump()}},
        schema::profileRuleLinks, true);
}

// One run of keys covers the links of all profiles and scenes. Within a scene the row with the
// greatest old key is read first and takes the earliest new one; `id` settles equal keys, so the
// outcome is repeatable.
void RulesDao::resetOrders(SqliteConnection& connection)
{
    const auto rows
        = connection.query({"SELECT profile_id, rule_id, scene, \"order\" FROM profile_rule_mapping "
                            "ORDER BY scene ASC, \"order\" DESC, id DESC",
            {}});
    const auto keys = indexing().generateNKeysBetween(int(rows.size()));
    connection.transaction([&] {
        // The upsert finds the row through `key(link)`, so the stored id must equal what `key`
        // computes from the row's columns; otherwise a second row would be inserted.
        for (std::size_t i = 0; i < rows.size(); ++i)
            connection.execute(upsertLink(toLink(rows[i]), keys[i]));
    });
}

} // namespace quenzit::db
