/*
 * Keeps a capped history of icon addresses by time of last use. `put` runs as one job on the
 * worker because its delete depends on a count taken after the upsert. `putIfAbsent` looks the
 * address up first and calls `put` only when nothing was found, so a known address keeps its old
 * time.
 */
#include "database/icon_records_dao.h"

#include "database/schema.h"

namespace quenzit::db {

namespace {
// `run` holds the job's result in a variable and an Outcome, which void cannot do, so a job with
// nothing to return gives this.
struct Done { };
} // namespace

QCoro::Task<std::vector<IconRecord>> IconRecordsDao::query(std::string text)
{
    Statement statement {
        "SELECT url, last_accessed FROM icon_records WHERE url LIKE ? ORDER BY last_accessed DESC",
        {"%" + text + "%"}};
    auto rows = co_await m_database.select(std::move(statement));
    std::vector<IconRecord> records;
    records.reserve(rows.size());
    for (const auto& row : rows)
        records.push_back({row.text(0), row.integer(1)});
    co_return records;
}

QCoro::Task<void> IconRecordsDao::put(std::string url)
{
    // Read before the job is queued, so the stored time is that of the call and not of the
    // worker's turn.
    const std::int64_t now = m_clock.epochMilliseconds();
    std::function<Done(SqliteConnection&)> job = [url = std::move(url), now](SqliteConnection& connection) {
        connection.transaction([&] {
            connection.execute({schema::iconRecordsTable().upsertStatement(), {url, now}});
            const auto rows = connection.query({"SELECT COUNT(*) FROM icon_records", {}});
            const std::int64_t count = rows.empty() ? 0 : rows.front().integer(0);
            // The new row is already counted: 1001 rows delete the 1 oldest, 1000 rows delete
            // none.
            if (count > kCap)
                connection.execute(
                    {"DELETE FROM icon_records WHERE url IN (SELECT url FROM icon_records ORDER BY "
                     "last_accessed ASC LIMIT ?)",
                        {count - kCap}});
        });
        return Done {};
    };
    TableSet written {std::string(schema::iconRecords)};
    co_await m_database.run<Done>(std::move(job), std::move(written));
}

QCoro::Task<void> IconRecordsDao::putIfAbsent(std::string url)
{
    Statement statement {"SELECT 1 FROM icon_records WHERE url = ?", {url}};
    auto rows = co_await m_database.select(std::move(statement));
    if (rows.empty())
        co_await put(std::move(url));
}

} // namespace quenzit::db
