#pragma once

#include "database/outcome.h"
#include "database/sqlite_connection.h"
#include "models/profile/profile.h"
#include "models/profile/profile_rule_link.h"
#include "models/profile/proxy_group.h"
#include "models/profile/rule.h"
#include "models/profile/script.h"

#include <QObject>
#include <QThreadPool>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace quenzit::db {

using TableSet = std::set<std::string, std::less<>>;

// Write statements collected in order and run in one transaction.
class Batch {
public:
    struct Write {
        Statement statement;
        std::string table;
        bool isDelete = false;
    };

    void add(Statement statement, std::string_view table, bool isDelete = false)
    {
        m_writes.push_back({std::move(statement), std::string(table), isDelete});
    }
    const std::vector<Write>& writes() const { return m_writes; }
    bool empty() const { return m_writes.empty(); }

private:
    std::vector<Write> m_writes;
};

// The upgrade from an older stored schema version; runs on the worker inside the opening.
using UpgradeStep = std::function<void(SqliteConnection&, int oldVersion, int newVersion)>;

class WatchSubscription;
template <class T> class Query;
class ProfilesDao;
class ScriptsDao;
class RulesDao;
class ProxyGroupsDao;
class IconRecordsDao;

// The local database: one SQLite file served by one background worker that runs one statement
// at a time, in the order received. It opens on its first statement; callers await results on
// their own thread. Watched queries run again after every write to a table they read.
class Database : public QObject {
    Q_OBJECT
public:
    static constexpr int schemaVersion = 2;

    struct Options {
        // Called on the worker when the first statement arrives.
        std::function<std::string()> path;
        UpgradeStep upgrade;
        // Told on the worker what the opening repaired.
        std::function<void(const std::string&)> report = {};
    };

    explicit Database(Options options, QObject* parent = nullptr);
    ~Database() override;

    QCoro::Task<Rows> select(Statement statement);
    QCoro::Task<ExecResult> write(Statement statement, std::string_view table, bool isDelete = false);
    // Runs the statements `fill` adds in one transaction; every watched query over a touched table
    // runs again once afterwards.
    QCoro::Task<void> batch(const std::function<void(Batch&)>& fill);
    QCoro::Task<void> batch(Batch batch);

    // Runs `convert` over the rows on the worker and hands the result (or the error of the query or
    // conversion) to `onResult` on this object's thread: once now, then after every write to
    // one of `reads`. Ends when the subscription is dropped.
    template <class T>
    WatchSubscription watch(Statement statement, TableSet reads, std::function<T(const Rows&)> convert,
        std::function<void(Outcome<T>)> onResult);

    // Closes the file for good (clearing all data); every later statement fails.
    QCoro::Task<void> close();

    // The data-access objects, created on first use; they share this database's worker.
    ProfilesDao& profilesDao();
    ScriptsDao& scriptsDao();
    RulesDao& rulesDao();
    ProxyGroupsDao& proxyGroupsDao();
    IconRecordsDao& iconRecordsDao();

    // Moves older stored data in, in one batch: profiles upserted with their own order, scripts,
    // rules and links replaced, proxy groups replaced. Writes nothing when there are no profiles,
    // scripts, rules or links.
    QCoro::Task<void> restore(std::vector<Profile> profiles, std::vector<Script> scripts,
        std::vector<Rule> rules, std::vector<ProfileRuleLink> links, std::vector<ProxyGroup> proxyGroups);
    // Starts a profile's custom groups and rules from the given ones, in one batch.
    QCoro::Task<void> setProfileCustomData(
        std::int64_t profileId, std::vector<ProxyGroup> proxyGroups, std::vector<Rule> rules);

    // Runs `job` on the worker with the open connection (used by operations spanning statements).
    template <class T> QCoro::Task<T> run(std::function<T(SqliteConnection&)> job, TableSet writes = {});

    // The tables that count as changed when `table` is written (a delete also changes the tables
    // whose rows refer to the deleted ones).
    static TableSet affectedTables(std::string_view table, bool isDelete);

private:
    struct Watcher {
        TableSet reads;
        std::function<void()> runAndDeliver; // worker only
        std::atomic<bool> alive {true};
    };
    friend class WatchSubscription;

    SqliteConnection& connection(); // worker only
    void open(); // worker only
    // Refuses a damaged file; rebuilds indexes that are out of step with their tables.
    void checkAndRepairIndexes(SqliteConnection& connection); // worker only
    void notifyWritten(const TableSet& tables); // worker only
    std::uint64_t addWatcher(std::shared_ptr<Watcher> watcher);
    void removeWatcher(std::uint64_t id);
    template <class T> QCoro::Task<Outcome<T>> onWorker(std::function<T()> job);

    Options m_options;
    QThreadPool m_pool;

    // Worker-owned state.
    enum class State { NotOpened, Open, Failed, Closed };
    State m_state = State::NotOpened;
    std::string m_failure;
    std::unique_ptr<SqliteConnection> m_connection;

    std::unique_ptr<ProfilesDao> m_profilesDao;
    std::unique_ptr<ScriptsDao> m_scriptsDao;
    std::unique_ptr<RulesDao> m_rulesDao;
    std::unique_ptr<ProxyGroupsDao> m_proxyGroupsDao;
    std::unique_ptr<IconRecordsDao> m_iconRecordsDao;

    std::mutex m_watchMutex;
    std::uint64_t m_nextWatcher = 1;
    std::map<std::uint64_t, std::shared_ptr<Watcher>> m_watchers;
};

// The process-wide database: "database.sqlite" in the home directory, upgraded from older
// versions on its first statement.
Database& database();

// Keeps a watched query alive; dropping it stops deliveries.
class WatchSubscription {
public:
    WatchSubscription() = default;
    WatchSubscription(Database* database, std::uint64_t id)
        : m_database(database)
        , m_id(id)
    { }
    WatchSubscription(WatchSubscription&& other) noexcept { *this = std::move(other); }
    WatchSubscription& operator=(WatchSubscription&& other) noexcept;
    ~WatchSubscription() { cancel(); }
    void cancel();
    bool active() const { return m_database != nullptr; }

private:
    Database* m_database = nullptr;
    std::uint64_t m_id = 0;
};

// A query that can be read once or watched: the statement, the tables it reads and the conversion
// of its rows, which runs on the worker.
template <class T> class Query {
public:
    Query(Database* database, Statement statement, TableSet reads, std::function<T(const Rows&)> convert)
        : m_database(database)
        , m_statement(std::move(statement))
        , m_reads(std::move(reads))
        , m_convert(std::move(convert))
    { }

    QCoro::Task<T> get() const
    {
        std::function<T(SqliteConnection&)> job
            = [statement = m_statement, convert = m_convert](
                  SqliteConnection& connection) { return convert(connection.query(statement)); };
        auto value = co_await m_database->run<T>(std::move(job));
        co_return value;
    }

    WatchSubscription watch(std::function<void(Outcome<T>)> onResult) const
    {
        return m_database->watch<T>(m_statement, m_reads, m_convert, std::move(onResult));
    }

    const Statement& statement() const { return m_statement; }

private:
    Database* m_database;
    Statement m_statement;
    TableSet m_reads;
    std::function<T(const Rows&)> m_convert;
};

} // namespace quenzit::db

#include "database/database_impl.h"
