#include "database/database.h"

#include "database/icon_records_dao.h"
#include "database/profiles_dao.h"
#include "database/proxy_groups_dao.h"
#include "database/rules_dao.h"
#include "database/schema.h"

namespace quenzit::db {

namespace {
// The result of a job that returns nothing (a task cannot carry std::monostate).
struct Done { };
} // namespace

Database::Database(Options options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
{
    // One thread that never expires: SQLite sees one statement at a time, in arrival order.
    m_pool.setMaxThreadCount(1);
    m_pool.setExpiryTimeout(-1);
}

Database::~Database()
{
    // The data-access objects go first; they hold no statement of their own.
    m_pool.waitForDone();
    m_connection.reset();
}

TableSet Database::affectedTables(std::string_view table, bool isDelete)
{
    TableSet tables {std::string(table)};
    // Rows that refer to deleted ones count as changed although they stay in place (no foreign-key
    // enforcement): their readers must look again.
    if (isDelete && table == schema::profiles) {
        tables.emplace(schema::profileRuleLinks);
        tables.emplace(schema::proxyGroups);
    } else if (isDelete && table == schema::rules) {
        tables.emplace(schema::profileRuleLinks);
    }
    return tables;
}

SqliteConnection& Database::connection()
{
    switch (m_state) {
    case State::Open:
        return *m_connection;
    case State::Failed:
        throw DatabaseError(m_failure);
    case State::Closed:
        throw DatabaseError("the database is closed");
    case State::NotOpened:
        break;
    }
    try {
        open();
        m_state = State::Open;
    } catch (const std::exception& error) {
        m_connection.reset();
        m_state = State::Failed;
        m_failure = error.what();
        throw DatabaseError(m_failure);
    }
    return *m_connection;
}

void Database::open()
{
    if (!m_options.path)
        throw DatabaseError("no database path");
    m_connection = std::make_unique<SqliteConnection>(m_options.path());
    auto& connection = *m_connection;
    checkAndRepairIndexes(connection);
    const int stored = connection.userVersion();
    if (stored == 0) {
        // A new file. One transaction, so an interrupted creation leaves nothing half made.
        connection.transaction([&] {
            for (const auto& statement : schema::allSchemaStatements())
                connection.executeScript(statement);
            connection.setUserVersion(schemaVersion);
        });
    } else if (stored < schemaVersion) {
        // The upgrade and its version stamp succeed or fail together.
        connection.transaction([&] {
            if (m_options.upgrade)
                m_options.upgrade(connection, stored, schemaVersion);
            connection.setUserVersion(schemaVersion);
        });
    }
    // A newer file opens as it is; its version stays, so the later upgrade still sees it.
}

void Database::checkAndRepairIndexes(SqliteConnection& connection)
{
    using Check = SqliteConnection::IntegrityCheck;
    // The full check, although it reads the whole file (about 32 ms more than the quick one at
    // 30,000 rules): a row lost from an index passes the quick check, and queries through that
    // index miss it.
    const std::vector<std::string> faults = connection.integrityFaults(Check::full);
    if (faults.empty())
        return;
    // A damaged file is refused before anything is written to it, so what it still holds stays
    // for a repair.
    if (const auto damage = connection.integrityFaults(Check::quick); !damage.empty())
        throw DatabaseError("the file is damaged: " + damage.front());
    // Every page reads well: only indexes are out of step with their tables, and queries through
    // them miss rows or find ones that are gone. They are rebuilt from the tables, which keep
    // every row. Rows the rebuild cannot take (two under one primary key) leave the file as it
    // was.
    connection.transaction([&] {
        try {
            connection.executeScript("REINDEX");
        } catch (const DatabaseError& error) {
            throw DatabaseError("the file is damaged: " + faults.front() + " (" + error.what() + ")");
        }
        if (const auto left = connection.integrityFaults(Check::full); !left.empty())
            throw DatabaseError("the file is damaged: " + left.front());
    });
    if (m_options.report)
        m_options.report(
            "indexes out of step with their tables were rebuilt, every row kept (" + faults.front() + ")");
}

void Database::notifyWritten(const TableSet& tables)
{
    if (tables.empty())
        return;
    std::vector<std::shared_ptr<Watcher>> due;
    {
        std::lock_guard lock(m_watchMutex);
        for (const auto& [id, watcher] : m_watchers) {
            for (const auto& table : watcher->reads) {
                if (tables.contains(table)) {
                    due.push_back(watcher);
                    break;
                }
            }
        }
    }
    for (const auto& watcher : due)
        if (watcher->alive)
            watcher->runAndDeliver();
}

std::uint64_t Database::addWatcher(std::shared_ptr<Watcher> watcher)
{
    std::lock_guard lock(m_watchMutex);
    const auto id = m_nextWatcher++;
    m_watchers.emplace(id, std::move(watcher));
    return id;
}

void Database::removeWatcher(std::uint64_t id)
{
    std::lock_guard lock(m_watchMutex);
    if (auto it = m_watchers.find(id); it != m_watchers.end()) {
        it->second->alive = false;
        m_watchers.erase(it);
    }
}

QCoro::Task<Rows> Database::select(Statement statement)
{
    // Named locals, not temporaries, go into co_await: GCC 12 destroys such temporaries twice.
    std::function<Rows(SqliteConnection&)> job
        = [statement = std::move(statement)](
              SqliteConnection& connection) { return connection.query(statement); };
    auto rows = co_await run<Rows>(std::move(job));
    co_return rows;
}

QCoro::Task<ExecResult> Database::write(Statement statement, std::string_view table, bool isDelete)
{
    std::function<ExecResult(SqliteConnection&)> job
        = [statement = std::move(statement)](
              SqliteConnection& connection) { return connection.execute(statement); };
    auto tables = affectedTables(table, isDelete);
    auto result = co_await run<ExecResult>(std::move(job), std::move(tables));
    co_return result;
}

QCoro::Task<void> Database::batch(const std::function<void(Batch&)>& fill)
{
    Batch collected;
    fill(collected);
    co_await batch(std::move(collected));
}

QCoro::Task<void> Database::batch(Batch batch)
{
    TableSet touched;
    for (const auto& write : batch.writes())
        touched.merge(affectedTables(write.table, write.isDelete));
    std::function<Done(SqliteConnection&)> job = [batch = std::move(batch)](SqliteConnection& connection) {
        connection.transaction([&] {
            for (const auto& write : batch.writes())
                connection.execute(write.statement);
        });
        return Done {};
    };
    co_await run<Done>(std::move(job), std::move(touched));
}

QCoro::Task<void> Database::close()
{
    std::function<Done()> job = [this] {
        m_connection.reset();
        m_state = State::Closed;
        return Done {};
    };
    auto outcome = co_await onWorker<Done>(std::move(job));
    outcome.take();
}

WatchSubscription& WatchSubscription::operator=(WatchSubscription&& other) noexcept
{
    if (this != &other) {
        cancel();
        m_database = std::exchange(other.m_database, nullptr);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void WatchSubscription::cancel()
{
    if (m_database)
        m_database->removeWatcher(m_id);
    m_database = nullptr;
}

} // namespace quenzit::db
