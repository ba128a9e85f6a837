/*
 * Wraps one SQLite handle and turns its error codes into DatabaseError. A Statement is looked up
 * or compiled by prepare, filled by bind and then stepped, either collecting rows in query or just
 * running to the end in execute. Compiled statements stay in m_cache until the destructor, so each
 * use starts by clearing what the last one left. Scripts bypass that cache and run directly.
 */
#include "database/sqlite_connection.h"

#include <sqlite3.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quenzit::db {

namespace {

// The database holds subscription addresses with their tokens: only its owner may read it.
// SQLite gives its journal the mode of the database file, so that is owner-only as well. A file
// an earlier version created readable by everyone is narrowed too.
void makeOwnerOnly([[maybe_unused]] const std::string& path)
{
#ifndef _WIN32
    // These names are not plain file paths: SQLite takes an empty one as a temporary database and
    // "file:" as the start of a URI.
    if (path.empty() || path == ":memory:" || path.starts_with("file:"))
        return;
    // Runs before SQLite opens the path, so a new file starts out with mode 0600 instead of
    // SQLite's wider default. The mode given here counts only on creation, hence the fchmod for an
    // existing file.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return; // sqlite3_open_v2 reports the reason
    ::fchmod(fd, 0600);
    ::close(fd);
#endif
}

} // namespace

SqliteConnection::SqliteConnection(const std::string& path)
{
    makeOwnerOnly(path);
    // NOMUTEX turns off SQLite's own locking of the connection, so two threads must not use it at
    // the same time.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which has to be closed here because the
        // destructor does not run when the constructor throws. The message belongs to the handle,
        // so it is copied first.
        std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DatabaseError("cannot open " + path + ": " + message);
    }
    sqlite3_extended_result_codes(m_db, 1);
    // Waits up to 5000 ms for another connection's lock before a call gives up with a busy error.
    sqlite3_busy_timeout(m_db, 5000);
}

SqliteConnection::~SqliteConnection()
{
    // Statements go first: sqlite3_close refuses to close a handle that still has unfinalized
    // ones.
    for (auto& [sql, statement] : m_cache)
        sqlite3_finalize(statement);
    sqlite3_close(m_db);
}

void SqliteConnection::fail(const std::string& context)
{
    // sqlite3_errmsg describes the latest failed call on the handle, so call this before any other
    // SQLite call can replace the message.
    throw DatabaseError(context + ": " + sqlite3_errmsg(m_db));
}

// The cache owns the returned statement, so callers must not finalize it. The key is the exact
// text: one differing space makes a second entry.
sqlite3_stmt* SqliteConnection::prepare(const std::string& sql)
{
    if (auto it = m_cache.find(sql); it != m_cache.end()) {
        // A statement must be reset before it can be bound again, and a reset alone keeps the old
        // parameter values.
        sqlite3_reset(it->second);
        sqlite3_clear_bindings(it->second);
        return it->second;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(m_db, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr)
        != SQLITE_OK)
        fail("cannot prepare `" + sql + "`");
    m_cache.emplace(sql, statement);
    return statement;
}

void SqliteConnection::bind(sqlite3_stmt* statement, const std::vector<SqlValue>& params)
{
    // SQLite would read an unbound parameter as NULL without complaint, so a count that differs is
    // refused up front.
    if (int(params.size()) != sqlite3_bind_parameter_count(statement))
        throw DatabaseError("statement expects " + std::to_string(sqlite3_bind_parameter_count(statement))
            + " parameters, got " + std::to_string(params.size()));
    for (int i = 0; i < int(params.size()); ++i) {
        // SQLite numbers parameters from 1, so params[0] goes to index 1.
        const int index = i + 1;
        // SQLITE_TRANSIENT makes SQLite copy the text, since the cached statement keeps its
        // bindings after the caller's params are gone.
        int rc = std::visit(
            [&](const auto& value) -> int {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::monostate>)
                    return sqlite3_bind_null(statement, index);
                else if constexpr (std::is_same_v<T, std::int64_t>)
                    return sqlite3_bind_int64(statement, index, value);
                else if constexpr (std::is_same_v<T, double>)
                    return sqlite3_bind_double(statement, index, value);
                else
                    return sqlite3_bind_text64(
                        statement, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            },
            params[i]);
        if (rc != SQLITE_OK)
            fail("cannot bind parameter " + std::to_string(index));
    }
}

Rows SqliteConnection::query(const Statement& statement)
{
    sqlite3_stmt* prepared = prepare(statement.sql);
    bind(prepared, statement.params);
    Rows rows;
    const int columns = sqlite3_column_count(prepared);
    for (;;) {
        const int rc = sqlite3_step(prepared);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW) {
            // The reset reports the error of the failed step once more, so fail still finds its
            // message.
            sqlite3_reset(prepared);
            fail("`" + statement.sql + "`");
        }
        std::vector<SqlValue> values;
        values.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(prepared, c)) {
            case SQLITE_INTEGER:
                values.emplace_back(std::int64_t(sqlite3_column_int64(prepared, c)));
                break;
            case SQLITE_FLOAT:
                values.emplace_back(sqlite3_column_double(prepared, c));
                break;
            case SQLITE_NULL:
                values.emplace_back(std::monostate {});
                break;
            default: {
                // Texts and blobs both land here. sqlite3_column_text has to come before
                // sqlite3_column_bytes, so that the length is that of the UTF-8 form; an empty
                // blob gives a null pointer and becomes "".
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(prepared, c));
                values.emplace_back(std::string(text ? text : "", sqlite3_column_bytes(prepared, c)));
            }
            }
        }
        rows.emplace_back(std::move(values));
    }
    sqlite3_reset(prepared);
    return rows;
}

ExecResult SqliteConnection::execute(const Statement& statement)
{
    sqlite3_stmt* prepared = prepare(statement.sql);
    bind(prepared, statement.params);
    int rc;
    // Result rows are dropped, but stepping on to the end lets the statement finish its work.
    while ((rc = sqlite3_step(prepared)) == SQLITE_ROW) { }
    sqlite3_reset(prepared);
    if (rc != SQLITE_DONE)
        fail("`" + statement.sql + "`");
    // Only INSERT, UPDATE and DELETE set the change count; after other statements both numbers are
    // left over from earlier ones.
    return {sqlite3_changes64(m_db), sqlite3_last_insert_rowid(m_db)};
}

void SqliteConnection::executeScript(std::string_view sql)
{
    char* error = nullptr;
    if (sqlite3_exec(m_db, std::string(sql).c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // sqlite3_exec allocates the message, so it is copied and freed before the throw.
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw DatabaseError("`" + std::string(sql) + "`: " + message);
    }
}

int SqliteConnection::userVersion()
{
    return int(query({"PRAGMA user_version", {}}).at(0).integer(0));
}

void SqliteConnection::setUserVersion(int version)
{
    // PRAGMA takes no parameters; the value is an integer we produce, never outside text.
    executeScript("PRAGMA user_version = " + std::to_string(version));
}

std::vector<std::string> SqliteConnection::integrityFaults(IntegrityCheck check)
{
    const Rows found
        = query({check == IntegrityCheck::full ? "PRAGMA integrity_check" : "PRAGMA quick_check", {}});
    // A sound file answers with the single row "ok"; otherwise each row describes a fault.
    if (found.size() == 1 && found.front().optionalText(0) == "ok")
        return {};
    std::vector<std::string> faults;
    for (const auto& row : found)
        faults.push_back(row.optionalText(0).value_or("no answer"));
    // An empty list means a sound file to the caller, so a check without rows must still report
    // something.
    if (faults.empty())
        faults.emplace_back("no answer");
    return faults;
}

bool SqliteConnection::inTransaction() const
{
    // Autocommit is off from BEGIN or an outermost SAVEPOINT until the transaction ends.
    return sqlite3_get_autocommit(m_db) == 0;
}

void SqliteConnection::rollback(bool nested) noexcept
{
    // ROLLBACK TO undoes the work but keeps the savepoint open, so RELEASE has to remove it. Some
    // errors make SQLite roll back by itself, hence the check before a plain ROLLBACK, which would
    // then fail.
    try {
        if (nested)
            executeScript("ROLLBACK TO quenzit_nested; RELEASE quenzit_nested");
        else if (inTransaction())
            executeScript("ROLLBACK");
    } catch (...) {
        // The original error is what the caller needs to see.
    }
}

} // namespace quenzit::db
