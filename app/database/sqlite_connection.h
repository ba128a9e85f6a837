#pragma once

#include "database/sql_value.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace quenzit::db {

struct Statement {
    std::string sql;
    std::vector<SqlValue> params;
};

struct ExecResult {
    std::int64_t changes = 0;
    std::int64_t lastInsertRowId = 0;
};

// One open SQLite file. Not thread-safe by design: the database's single worker owns it.
// Every value is bound as a parameter; prepared statements are cached by their text.
class SqliteConnection {
public:
    explicit SqliteConnection(const std::string& path);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    Rows query(const Statement& statement);
    ExecResult execute(const Statement& statement);
    // Runs statement text without parameters (schema statements).
    void executeScript(std::string_view sql);

    int userVersion();
    void setUserVersion(int version);

    // The faults SQLite's integrity check finds, none when the file is sound; at most 100. The
    // quick check reads every page (a cut-off end, an overwritten page, a value breaking its
    // column's constraint); the full one also looks every row up in each of its table's indexes.
    // Raises DatabaseError when the file is not a database at all. Writes nothing.
    enum class IntegrityCheck { quick, full };
    std::vector<std::string> integrityFaults(IntegrityCheck check);

    bool inTransaction() const;
    // Runs `body` in one transaction (a savepoint when one is already open); rolls back and
    // rethrows when it throws.
    template <class F> void transaction(F&& body)
    {
        const bool nested = inTransaction();
        executeScript(nested ? "SAVEPOINT quenzit_nested" : "BEGIN IMMEDIATE");
        try {
            body();
        } catch (...) {
            rollback(nested);
            throw;
        }
        executeScript(nested ? "RELEASE quenzit_nested" : "COMMIT");
    }

private:
    sqlite3_stmt* prepare(const std::string& sql);
    void bind(sqlite3_stmt* statement, const std::vector<SqlValue>& params);
    [[noreturn]] void fail(const std::string& context);
    void rollback(bool nested) noexcept;

    sqlite3* m_db = nullptr;
    std::map<std::string, sqlite3_stmt*, std::less<>> m_cache;
};

} // namespace quenzit::db
