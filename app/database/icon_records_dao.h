#pragma once

#include "common/time/clock.h"
#include "database/database.h"

namespace quenzit::db {

struct IconRecord {
    std::string url;
    std::int64_t lastAccessed = 0; // milliseconds since the Unix epoch
    bool operator==(const IconRecord&) const = default;
};

// The icon addresses used for groups, newest first, never more than `kCap` of them.
class IconRecordsDao {
public:
    static constexpr std::int64_t kCap = 1000;

    explicit IconRecordsDao(Database& database, const Clock& clock = systemClock())
        : m_database(database)
        , m_clock(clock)
    { }

    // The records whose address contains `text` (SQL LIKE: ASCII case-insensitive, "%" and "_"
    // are wildcards), most recently used first.
    QCoro::Task<std::vector<IconRecord>> query(std::string text);
    // Records a use of the address now and drops the oldest beyond the cap, in one transaction.
    QCoro::Task<void> put(std::string url);
    QCoro::Task<void> putIfAbsent(std::string url);

private:
    Database& m_database;
    const Clock& m_clock;
};

} // namespace quenzit::db
