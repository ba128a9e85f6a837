/*
 * Hands out the data-access objects and runs the writes that span several of them. `restore` and
 * `setProfileCustomData` let static DAO helpers add their statements to one Batch, then await it
 * once, so the tables change together or not at all. `database()` builds the process-wide instance
 * with callbacks that the worker calls while it opens the file.
 */
#include "database/database.h"

#include "common/files/app_path.h"
#include "common/log/common_print.h"
#include "common/log/console_line.h"
#include "database/icon_records_dao.h"
#include "database/profiles_dao.h"
#include "database/proxy_groups_dao.h"
#include "database/rules_dao.h"
#include "database/schema_upgrade.h"

namespace quenzit::db {

namespace {
// Creates the object on the first call and returns the same one afterwards. No lock guards the
// check, so first calls for one member must not overlap.
template <class Dao> Dao& lazily(std::unique_ptr<Dao>& member, Database& database)
{
    if (!member)
        member = std::make_unique<Dao>(database);
    return *member;
}
} // namespace

ProfilesDao& Database::profilesDao()
{
    return lazily(m_profilesDao, *this);
}
ScriptsDao& Database::scriptsDao()
{
    return lazily(m_scriptsDao, *this);
}
RulesDao& Database::rulesDao()
{
    return lazily(m_rulesDao, *this);
}
ProxyGroupsDao& Database::proxyGroupsDao()
{
    return lazily(m_proxyGroupsDao, *this);
}
IconRecordsDao& Database::iconRecordsDao()
{
    return lazily(m_iconRecordsDao, *this);
}

QCoro::Task<void> Database::restore(std::vector<Profile> profiles, std::vector<Script> scripts,
    std::vector<Rule> rules, std::vector<ProfileRuleLink> links, std::vector<ProxyGroup> proxyGroups)
{
    // Replacing a table with an empty list deletes all its rows, so going on with nothing to move
    // in would wipe the stored data.
    if (profiles.empty() && scripts.empty() && rules.empty() && links.empty())
        co_return;
    Batch batch;
    ProfilesDao::putAllWithBatch(batch, profiles);
    ScriptsDao::setAllWithBatch(batch, scripts);
    RulesDao::restoreWithBatch(batch, rules, links);
    // Without a profile id this clears the groups of all profiles, and each new group is stored
    // under the profile id it carries.
    ProxyGroupsDao::setAllWithBatch(std::nullopt, batch, proxyGroups);
    // `this->` is needed because the local variable hides the member function of the same name.
    co_await this->batch(std::move(batch));
}

QCoro::Task<void> Database::setProfileCustomData(
    std::int64_t profileId, std::vector<ProxyGroup> proxyGroups, std::vector<Rule> rules)
{
    Batch batch;
    ProxyGroupsDao::setAllWithBatch(profileId, batch, proxyGroups);
    RulesDao::setWithBatch(batch, rules, profileId);
    co_await this->batch(std::move(batch));
}

Database& database()
{
    // The opening runs on the worker during start-up, before the log list exists: console only.
    static const auto print = [](const std::string& line) { writeConsoleLine(stdout, appLogLine(line)); };
    // Built on the first call. `print` is initialized before it and therefore outlives it, as the
    // callbacks below need.
    static Database instance(
        Database::Options {[] { return AppPath::instance().databasePath().toStdString(); },
            [](SqliteConnection& connection, int from, int to) {
                upgradeSchema(connection, from, to, [](std::string_view text, std::string_view reason) {
                    std::string line = "database upgrade left out the unreadable rule \"";
                    line.append(text).append("\": ").append(reason);
                    print(line);
                });
            },
            [](const std::string& repaired) { print("database: " + repaired); }});
    return instance;
}

} // namespace quenzit::db
