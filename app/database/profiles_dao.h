#pragma once

#include "database/database.h"
#include "models/profile/profile.h"
#include "models/profile/script.h"

namespace quenzit::db {

// The profile list, ordered by position; profiles without one come last, oldest first.
class ProfilesDao {
public:
    explicit ProfilesDao(Database& database)
        : m_database(database)
    { }

    Query<std::vector<Profile>> query() const;
    // The table afterwards holds exactly `profiles`, numbered 0, 1, 2 ... in list order.
    QCoro::Task<void> setAll(std::vector<Profile> profiles);
    static void setAllWithBatch(Batch& batch, const std::vector<Profile>& profiles);
    // Upserts each profile with the order it carries; deletes nothing.
    QCoro::Task<void> putAll(std::vector<Profile> profiles);
    static void putAllWithBatch(Batch& batch, const std::vector<Profile>& profiles);
    QCoro::Task<void> put(Profile profile);
    QCoro::Task<std::int64_t> remove(std::int64_t id);

private:
    Database& m_database;
};

class ScriptsDao {
public:
    explicit ScriptsDao(Database& database)
        : m_database(database)
    { }

    Query<std::optional<Script>> get(std::int64_t id) const;
    Query<std::vector<Script>> query() const;
    static void setAllWithBatch(Batch& batch, const std::vector<Script>& scripts);
    QCoro::Task<void> put(Script script);
    QCoro::Task<std::int64_t> remove(std::int64_t id);

private:
    Database& m_database;
};

// The stored columns of a profile: its interval in whole milliseconds, the given position when
// there is one, else its own.
std::vector<SqlValue> profileColumns(const Profile& profile, std::optional<std::int64_t> order);

} // namespace quenzit::db
