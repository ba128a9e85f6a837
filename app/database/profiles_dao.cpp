/*
 * Translates profiles and scripts between their models and SQL rows, and builds the statements
 * that read, upsert and delete them. Reads return a Query, which touches the database only when it
 * is read or watched and converts its rows on the worker. Single writes go straight to the
 * database; list writes are collected in a Batch, so that other operations can add the same
 * statements to their own transaction. Replacing a whole list upserts what it contains and then
 * deletes the ids it leaves out.
 */
#include "database/profiles_dao.h"

#include "common/json/json_decode.h"
#include "database/schema.h"
#include "database/value_codec.h"

#include <nlohmann/json.hpp>

namespace quenzit::db {

namespace {

// `toProfile` reads these columns by position, so a column added or moved here must be added or
// moved there too. "order" is quoted because it is an SQL keyword.
constexpr const char* kProfileColumns = "id, label, current_group_name, url, last_update_date, "
                                        "overwrite_type, script_id, auto_update_duration_millis, "
                                        "subscription_info, auto_update, selected_map, unfold_set, \"order\"";

// Throws on a value it cannot interpret, and one such row fails the whole query, since the
// exception leaves the conversion and reaches the caller as a DatabaseError.
Profile toProfile(const Row& row)
{
    Profile profile;
    profile.id = row.integer(0);
    profile.label = row.text(1);
    profile.currentGroupName = row.optionalText(2);
    profile.url = row.text(3);
    if (auto seconds = row.optionalInteger(4))
        profile.lastUpdateDate = decodeDateTime(*seconds);
    const auto& type = row.text(5);
    auto overwrite = enumFromName<OverwriteType>(type);
    if (!overwrite)
        throw DatabaseError("unknown override type \"" + type + "\"");
    profile.overwriteType = *overwrite;
    profile.scriptId = row.optionalInteger(6);
    profile.autoUpdateDuration = std::chrono::milliseconds(row.integer(7));
    // A NULL column leaves the info unset. Text that is present must decode to a JSON object.
    if (auto info = row.optionalText(8)) {
        try {
            auto json = decodeJson(*info);
            if (!json.is_object())
                throw DatabaseError("subscription info is not an object");
            // A DatabaseError passes through with its own message; the handler order matters,
            // because the general one below would otherwise wrap it a second time.
            profile.subscriptionInfo = SubscriptionInfo::fromJson(json);
        } catch (const DatabaseError&) {
            throw;
        } catch (const std::exception& error) {
            throw DatabaseError(std::string("subscription info cannot be read: ") + error.what());
        }
    }
    profile.autoUpdate = row.boolean(9);
    for (auto& [key, value] : decodeStringMap(row.text(10)))
        profile.selectedMap.set(std::move(key), std::move(value));
    for (auto& name : decodeStringSet(row.text(11)))
        profile.unfoldSet.insert(std::move(name));
    profile.order = row.optionalInteger(12);
    return profile;
}

Script toScript(const Row& row)
{
    return {row.integer(0), row.text(1), decodeDateTime(row.integer(2))};
}

// `order` overrides the position the profile carries; nullopt keeps the profile's own.
Statement upsertProfile(const Profile& profile, std::optional<std::int64_t> order)
{
    return {schema::profilesTable().upsertStatement(), profileColumns(profile, order)};
}

Statement upsertScript(const Script& script)
{
    return {schema::scriptsTable().upsertStatement(),
        {script.id, script.label, encodeDateTime(script.lastUpdateTime)}};
}

// "id NOT IN (...)" over any number of ids, bound as one JSON array.
Statement deleteOthers(std::string_view table, const Json& keptIds)
{
    // One parameter holds all the ids, so the list length does not run into SQLite's limit on
    // bound variables. Kept ids 3 and 5 bind "[3,5]"; an empty array excludes nothing, so the
    // whole table is deleted.
    return {"DELETE FROM " + std::string(table) + " WHERE id NOT IN (SELECT value FROM json_each(?))",
        {keptIds.dump()}};
}

} // namespace

// The inverse of `toProfile`: the values stand in the same order as `kProfileColumns`, and absent
// optionals become NULL.
std::vector<SqlValue> profileColumns(const Profile& profile, std::optional<std::int64_t> order)
{
    StringMap selected(profile.selectedMap.begin(), profile.selectedMap.end());
    std::vector<std::string> unfold(profile.unfoldSet.begin(), profile.unfoldSet.end());
    // The last value tests whether a position was given, not whether it is non-zero, so position 0
    // counts. Given 0 with an own order of 7 it stores 0, given nullopt it stores 7, and with
    // neither it stores NULL.
    return {profile.id, profile.label, sqlOptional(profile.currentGroupName), profile.url,
        profile.lastUpdateDate ? SqlValue(encodeDateTime(*profile.lastUpdateDate)) : sqlNull(),
        std::string(enumName(profile.overwriteType)), sqlOptional(profile.scriptId),
        std::int64_t(
            std::chrono::duration_cast<std::chrono::milliseconds>(profile.autoUpdateDuration).count()),
        profile.subscriptionInfo ? SqlValue(toJson(*profile.subscriptionInfo).dump()) : sqlNull(),
        sqlBool(profile.autoUpdate), encodeStringMap(selected), encodeStringList(unfold),
        sqlOptional(order ? order : profile.order)};
}

Query<std::vector<Profile>> ProfilesDao::query() const
{
    // The id settles ties between equal positions and among profiles without one, which keeps the
    // list order stable between reads.
    Statement statement {
        std::string("SELECT ") + kProfileColumns + " FROM profiles ORDER BY \"order\" ASC NULLS LAST, id ASC",
        {}};
    return {
        &m_database, std::move(statement), TableSet {std::string(schema::profiles)}, [](const Rows& rows) {
            std::vector<Profile> profiles;
            profiles.reserve(rows.size());
            for (const auto& row : rows)
                profiles.push_back(toProfile(row));
            return profiles;
        }};
}

// Renumbers by list position whatever order the profiles carried: ids 8, 3, 5 get positions 0, 1,
// 2, and then every other id is deleted.
void ProfilesDao::setAllWithBatch(Batch& batch, const std::vector<Profile>& profiles)
{
    Json ids = Json::array();
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        batch.add(upsertProfile(profiles[i], std::int64_t(i)), schema::profiles);
        ids.push_back(profiles[i].id);
    }
    // Marked as a delete so that watchers of tables whose rows refer to profiles run again as
    // well. An empty list reaches this line with "[]" and empties the table.
    batch.add(deleteOthers(schema::profiles, ids), schema::profiles, true);
}

QCoro::Task<void> ProfilesDao::setAll(std::vector<Profile> profiles)
{
    Batch batch;
    setAllWithBatch(batch, profiles);
    co_await m_database.batch(std::move(batch));
}

void ProfilesDao::putAllWithBatch(Batch& batch, const std::vector<Profile>& profiles)
{
    for (const auto& profile : profiles)
        batch.add(upsertProfile(profile, std::nullopt), schema::profiles);
}

QCoro::Task<void> ProfilesDao::putAll(std::vector<Profile> profiles)
{
    Batch batch;
    putAllWithBatch(batch, profiles);
    co_await m_database.batch(std::move(batch));
}

// Keeps the order the profile carries; one without an order is stored with NULL and sorts last.
QCoro::Task<void> ProfilesDao::put(Profile profile)
{
    auto statement = upsertProfile(profile, std::nullopt);
    co_await m_database.write(std::move(statement), schema::profiles);
}

// Gives the number of rows deleted, 0 when no profile has this id.
QCoro::Task<std::int64_t> ProfilesDao::remove(std::int64_t id)
{
    Statement statement {"DELETE FROM profiles WHERE id = ?", {id}};
    auto result = co_await m_database.write(std::move(statement), schema::profiles, true);
    co_return result.changes;
}

// An unknown id is not an error: it gives nullopt. A watcher therefore also learns that the script
// was deleted, as its query then finds no row.
Query<std::optional<Script>> ScriptsDao::get(std::int64_t id) const
{
    Statement statement {"SELECT id, label, last_update_time FROM scripts WHERE id = ?", {id}};
    return {&m_database, std::move(statement), TableSet {std::string(schema::scripts)}, [](const Rows& rows) {
                return rows.empty() ? std::nullopt : std::optional<Script>(toScript(rows[0]));
            }};
}

// The statement has no ORDER BY, so callers must not rely on the sequence of the scripts.
Query<std::vector<Script>> ScriptsDao::query() const
{
    Statement statement {"SELECT id, label, last_update_time FROM scripts", {}};
    return {&m_database, std::move(statement), TableSet {std::string(schema::scripts)}, [](const Rows& rows) {
                std::vector<Script> scripts;
                scripts.reserve(rows.size());
                for (const auto& row : rows)
                    scripts.push_back(toScript(row));
                return scripts;
            }};
}

// Works like the profile version but assigns no positions. With an empty list only the delete is
// added, and it removes all scripts.
void ScriptsDao::setAllWithBatch(Batch& batch, const std::vector<Script>& scripts)
{
    Json ids = Json::array();
    for (const auto& script : scripts) {
        batch.add(upsertScript(script), schema::scripts);
        ids.push_back(script.id);
    }
    batch.add(deleteOthers(schema::scripts, ids), schema::scripts, true);
}

QCoro::Task<void> ScriptsDao::put(Script script)
{
    auto statement = upsertScript(script);
    co_await m_database.write(std::move(statement), schema::scripts);
}

QCoro::Task<std::int64_t> ScriptsDao::remove(std::int64_t id)
{
    Statement statement {"DELETE FROM scripts WHERE id = ?", {id}};
    auto result = co_await m_database.write(std::move(statement), schema::scripts, true);
    co_return result.changes;
}

} // namespace quenzit::db
