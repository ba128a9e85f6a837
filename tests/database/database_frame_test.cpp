/*
 * Exercises the database layer on real files: schema creation and upgrade, index rebuilds at
 * opening, batches, watched queries, value encodings, rollback of published state and file
 * permissions. The opening tests share one path: open a Database, await a small select, destroy
 * the object, then read the file through a separate SqliteConnection. The await is where an
 * opening error surfaces, and the reset must come before the direct read. Watched results arrive
 * through the event loop, so those tests wait for them with waitUntil.
 */
#include "database/database.h"
#include "database/proxy_groups_dao.h"
#include "database/rules_dao.h"
#include "database/schema.h"
#include "database/value_codec.h"
#include "database/with_rollback.h"

#include "dao_test_fixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace quenzit::db;
using quenzit::ProfileRuleLink;
using quenzit::ProxyGroup;
using quenzit::Rule;
using quenzit::RuleScene;
using quenzit::testkit::awaitTask;
using quenzit::testkit::waitUntil;

namespace {

class DatabaseFrame : public ::testing::Test {
protected:
    std::string path() const { return dir.filePath("database.sqlite").toStdString(); }
    std::unique_ptr<Database> open(UpgradeStep upgrade = {})
    {
        return std::make_unique<Database>(Database::Options {[p = path()] { return p; }, std::move(upgrade)});
    }
    // Reads the file directly, bypassing the worker, once the database has let it go.
    Rows raw(const std::string& sql)
    {
        SqliteConnection connection(path());
        return connection.query({sql, {}});
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(DatabaseFrame, NewFileHasTheCurrentSchemaAtVersionTwo)
{
    auto db = open();
    // Any awaited query will do: once it has an answer the opening is finished and the schema is
    // in the file.
    awaitTask(db->select({"SELECT 1", {}}));
    db.reset();

    EXPECT_EQ(raw("PRAGMA user_version").at(0).integer(0), 2);
    std::vector<std::string> expected;
    // The loop works on a copy because it edits the text. 14 is the length of "IF NOT EXISTS "
    // with its trailing space.
    for (auto statement : schema::allSchemaStatements()) {
        // SQLite keeps the statement as written, less "IF NOT EXISTS" and the final ";".
        if (auto at = statement.find("IF NOT EXISTS "); at != std::string::npos)
            statement.erase(at, 14);
        if (statement.back() == ';')
            statement.pop_back();
        expected.push_back(statement);
    }
    std::vector<std::string> stored;
    // Indexes that SQLite makes by itself have a NULL sql and are left out. Ordering by rowid
    // makes the comparison cover the order of the statements as well as their text.
    for (const auto& row : raw("SELECT sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY rowid"))
        stored.push_back(row.text(0));
    EXPECT_EQ(stored, expected);
    // Both sides of the comparison above follow the schema code, so a changed column would pass
    // it. The literal text here and for "rules" is what catches such a change.
    EXPECT_EQ(expected.front(),
        "CREATE TABLE \"profiles\" (\"id\" INTEGER NOT NULL, \"label\" TEXT NOT NULL, "
        "\"current_group_name\" TEXT NULL, \"url\" TEXT NOT NULL, \"last_update_date\" INTEGER NULL, "
        "\"overwrite_type\" TEXT NOT NULL, \"script_id\" INTEGER NULL, \"auto_update_duration_millis\" "
        "INTEGER NOT NULL, \"subscription_info\" TEXT NULL, \"auto_update\" INTEGER NOT NULL CHECK "
        "(\"auto_update\" IN (0, 1)), \"selected_map\" TEXT NOT NULL, \"unfold_set\" TEXT NOT NULL, "
        "\"order\" INTEGER NULL, PRIMARY KEY (\"id\"))");
    EXPECT_NE(std::find(stored.begin(), stored.end(),
                  "CREATE TABLE \"rules\" (\"id\" INTEGER NOT NULL, \"rule_action\" TEXT NOT NULL, "
                  "\"content\" TEXT NULL, \"rule_target\" TEXT NULL, \"rule_provider\" TEXT NULL, "
                  "\"sub_rule\" TEXT NULL, \"no_resolve\" INTEGER NOT NULL DEFAULT 0 CHECK (\"no_resolve\" "
                  "IN (0, 1)), \"src\" INTEGER NOT NULL DEFAULT 0 CHECK (\"src\" IN (0, 1)), PRIMARY KEY "
                  "(\"id\"))"),
        stored.end());
}

TEST_F(DatabaseFrame, UpgradeRunsForOlderFilesAndNewerFilesKeepTheirVersion)
{
    {
        // The block closes this connection before the Database opens the same file.
        SqliteConnection connection(path());
        connection.executeScript("CREATE TABLE legacy (x); PRAGMA user_version = 1");
    }
    std::vector<std::pair<int, int>> calls;
    // The step works on the connection it is given and records its versions in `calls`, which the
    // test reads only after the reset, when the step can no longer run.
    auto db = open([&](SqliteConnection& connection, int from, int to) {
        calls.emplace_back(from, to);
        connection.executeScript("CREATE TABLE upgraded (y)");
    });
    awaitTask(db->select({"SELECT 1", {}}));
    db.reset();
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>> {{1, 2}}));
    // The step never sets the version itself, so the move from 1 to 2 is the database's own work.
    EXPECT_EQ(raw("PRAGMA user_version").at(0).integer(0), 2);
    EXPECT_EQ(raw("SELECT count(*) FROM sqlite_master WHERE name = 'upgraded'").at(0).integer(0), 1);

    {
        SqliteConnection connection(path());
        // Version 3 is above the current 2, so the next opening must neither call the step nor
        // lower the number.
        connection.setUserVersion(3);
    }
    calls.clear();
    db = open([&](SqliteConnection&, int from, int to) { calls.emplace_back(from, to); });
    awaitTask(db->select({"SELECT 1", {}}));
    db.reset();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(raw("PRAGMA user_version").at(0).integer(0), 3);
}

TEST_F(DatabaseFrame, FailedUpgradeLeavesTheFileAsItWasAndEveryUseFailsWithTheSameError)
{
    {
        SqliteConnection connection(path());
        connection.executeScript("CREATE TABLE legacy (x); PRAGMA user_version = 1");
    }
    // The table is created before the throw, so its absence at the end shows that the step's work
    // was rolled back and not merely never begun.
    auto db = open([](SqliteConnection& connection, int, int) {
        connection.executeScript("CREATE TABLE half_done (y)");
        throw DatabaseError("old rule cannot be read");
    });
    std::string first;
    try {
        awaitTask(db->select({"SELECT 1", {}}));
    } catch (const DatabaseError& error) {
        first = error.what();
    }
    EXPECT_EQ(first, "old rule cannot be read");
    // The failure of the first use is kept: a write fails too, and the later select reports the
    // same text instead of trying the upgrade again.
    EXPECT_THROW(awaitTask(db->write({"DELETE FROM legacy", {}}, "legacy", true)), DatabaseError);
    try {
        awaitTask(db->select({"SELECT 1", {}}));
        ADD_FAILURE() << "a failed opening is final";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(std::string(error.what()), first);
    }
    db.reset();
    // Version 1 is still in the file, so a later opening would see it as an older file again.
    EXPECT_EQ(raw("PRAGMA user_version").at(0).integer(0), 1);
    EXPECT_EQ(raw("SELECT count(*) FROM sqlite_master WHERE name = 'half_done'").at(0).integer(0), 0);
}

// An index that lost a row passes SQLite's quick check, and queries through it miss that row.
// The opening finds it, rebuilds the indexes from their tables and keeps every row; rows a
// rebuild cannot take (two under one primary key) fail the opening and leave the file as it was.
TEST_F(DatabaseFrame, IndexesOutOfStepWithTheirTablesAreRebuiltAtOpeningAndEveryRowKept)
{
    // Makes the index hold the rows `where` selects while the schema still says it holds all.
    const auto narrow
        = [](const std::string& index, const std::string& definition, const std::string& where) {
              // Recreates the index as a partial one, then writes the full definition back as its
              // recorded SQL. With "id <> 2" and groups 1 to 3, the index holds two entries while
              // the schema promises three. The definition must not end in ";" because the WHERE
              // clause is appended to it, and must hold no single quote because it is placed
              // inside a quoted SQL text.
              return "DROP INDEX " + index + "; " + definition + " WHERE " + where
                  + "; PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = '" + definition
                  + "' WHERE name = '" + index + "'; PRAGMA writable_schema = OFF;";
          };
    const struct {
        const char* name;
        std::string damage;
        std::string missedQuery; // counts through the index: one short while it is out of step
    } cases[] = {
        {"a proxy group missing from its index",
            narrow("idx_profile_name_order", schema::idxProfileNameOrder().statement, "id <> 2"),
            "SELECT count(*) FROM proxy_groups WHERE profile_id = 7"},
        {"a rule link missing from its index",
            narrow("idx_profile_scene_order", schema::idxProfileSceneOrder().statement, "rule_id <> 12"),
            "SELECT count(*) FROM profile_rule_mapping WHERE profile_id = 7 AND scene = 'added'"},
        {"a rule missing from its target index",
            narrow("idx_rule_target", schema::idxRuleTarget().statement, "id <> 11"),
            "SELECT count(*) FROM rules WHERE rule_target = 'DIRECT'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new file, so damage from the previous round cannot carry over.
        // On the first round there is nothing to remove.
        QFile::remove(QString::fromStdString(path()));
        {
            auto db = open();
            std::vector<ProxyGroup> groups;
            for (std::int64_t id : {1, 2, 3}) {
                ProxyGroup group;
                group.profileId = 7;
                group.id = id;
                group.name = "G" + std::to_string(id);
                groups.push_back(group);
            }
            std::vector<Rule> rules;
            std::vector<ProfileRuleLink> links;
            // Each rule targets DIRECT and is linked to profile 7 as an added rule, so one restore
            // gives all three damaged indexes exactly three rows to cover.
            for (std::int64_t id : {11, 12, 13}) {
                rules.push_back(Rule::parse("DOMAIN,host" + std::to_string(id) + ".example,DIRECT", id));
                links.push_back({7, id, RuleScene::added, std::nullopt});
            }
            awaitTask(db->restore({}, {}, rules, links, groups));
        }
        {
            // A connection of its own does the damage. The checks that follow open new ones, which
            // read the altered schema text from the file.
            SqliteConnection connection(path());
            connection.executeScript(c.damage);
        }
        // Three rows were stored and one entry was dropped, so a count of 2 proves that the query
        // goes through the narrowed index. A count of 3 would make the rest of the case
        // meaningless.
        ASSERT_EQ(raw(c.missedQuery).at(0).integer(0), 2) << "the damage did not take";
        ASSERT_TRUE(raw("PRAGMA quick_check").at(0).text(0) == "ok");

        std::vector<std::string> reports;
        // The third option receives the lines reported during opening. They are counted after the
        // reset, once the database is gone.
        auto db = std::make_unique<Database>(Database::Options {
            [p = path()] { return p; }, {}, [&](const std::string& line) { reports.push_back(line); }});
        // Both DAOs are asked in each case, so all rows must come back whichever of the three
        // indexes was narrowed.
        EXPECT_EQ(awaitTask(db->proxyGroupsDao().query(7).get()).size(), 3u);
        EXPECT_EQ(awaitTask(db->rulesDao().queryProfileAddedRules(7).get()).size(), 3u);
        db.reset();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find("missing from index"), std::string::npos) << reports[0];
        // The same query that missed a row now counts 3, read through a fresh connection, so the
        // rebuilt index is in the file and not just in memory.
        EXPECT_EQ(raw(c.missedQuery).at(0).integer(0), 3);
        EXPECT_EQ(raw("PRAGMA integrity_check").at(0).text(0), "ok");
    }

    // The same primary key twice (told apart only by a collation the schema no longer has): no
    // index can take both rows, so the file is refused as damaged and stays as it was.
    QFile::remove(QString::fromStdString(path()));
    // The Database is a temporary that lives to the end of this statement: it creates the schema,
    // answers the query and then lets the file go.
    awaitTask(open()->select({"SELECT 1", {}}));
    {
        SqliteConnection connection(path());
        // The two addresses differ only in case, so both inserts pass under the default binary
        // comparison. The recorded schema is then changed to COLLATE NOCASE, which makes them
        // equal: an index rebuilt under that rule would need the same primary key twice.
        connection.executeScript(
            "INSERT INTO icon_records (url, last_accessed) VALUES ('https://a.example/i.png', 1), "
            "('HTTPS://A.EXAMPLE/I.PNG', 2); PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = "
            "replace(sql, '\"url\" TEXT NOT NULL', '\"url\" TEXT NOT NULL COLLATE NOCASE') WHERE name = "
            "'icon_records'; PRAGMA writable_schema = OFF;");
    }
    const auto bytes = [this] {
        QFile file(QString::fromStdString(path()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Taken after the damage and before the opening, so the comparison at the end covers only what
    // the refused opening does.
    const QByteArray before = bytes();
    auto db = open();
    try {
        awaitTask(db->select({"SELECT count(*) FROM icon_records", {}}));
        ADD_FAILURE() << "opened a file whose rows no index can take";
    } catch (const DatabaseError& error) {
        // Searching backwards from position 0 can match only at the very start, so this demands
        // the prefix and leaves the detail after it open.
        EXPECT_EQ(std::string(error.what()).rfind("the file is damaged: ", 0), 0u) << error.what();
    }
    db.reset();
    // Comparing whole contents is stricter than counting rows: a rebuild that was begun and
    // abandoned may not leave even a changed header.
    EXPECT_EQ(bytes(), before);
}

TEST_F(DatabaseFrame, BatchIsOneTransaction)
{
    auto db = open();
    awaitTask(db->batch([](Batch& batch) {
        batch.add(
            {"INSERT INTO scripts (id, label, last_update_time) VALUES (?, ?, ?)", {1, "a", 10}}, "scripts");
        batch.add(
            {"INSERT INTO scripts (id, label, last_update_time) VALUES (?, ?, ?)", {2, "b", 20}}, "scripts");
    }));
    EXPECT_THROW(awaitTask(db->batch([](Batch& batch) {
        // The delete would succeed alone, but the insert after it reuses id 2, which is taken.
        // Finding row 1 again below shows that the delete was undone with it.
        batch.add({"DELETE FROM scripts WHERE id = ?", {1}}, "scripts", true);
        batch.add(
            {"INSERT INTO scripts (id, label, last_update_time) VALUES (?, ?, ?)", {2, "duplicate key", 30}},
            "scripts");
    })),
        DatabaseError);
    const auto rows = awaitTask(db->select({"SELECT id, label FROM scripts ORDER BY id", {}}));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text(1), "a");
}

TEST_F(DatabaseFrame, WatchedQueriesRunAgainAfterWritesIncludingDeletesThatPropagate)
{
    auto db = open();
    std::vector<std::int64_t> counts;
    // The second argument names the tables whose writes wake the query. The mapper turns the rows
    // of each run into a value, and the last callback receives it as an Outcome.
    auto subscription = db->watch<std::int64_t>(
        {"SELECT count(*) FROM profile_rule_mapping", {}}, {"profile_rule_mapping"},
        [](const Rows& rows) { return rows.at(0).integer(0); },
        [&](Outcome<std::int64_t> outcome) { counts.push_back(outcome.value()); });
    // The first result comes without a write, so the test waits for it before inserting. Otherwise
    // the first run could already see the new row and the later sizes would not fit.
    ASSERT_TRUE(waitUntil([&] { return counts.size() == 1; }));

    awaitTask(db->write(
        {"INSERT INTO profile_rule_mapping (id, profile_id, rule_id) VALUES ('7_1_added', 7, 1)", {}},
        "profile_rule_mapping"));
    ASSERT_TRUE(waitUntil([&] { return counts.size() == 2; }));
    EXPECT_EQ(counts.back(), 1);

    // The link stays (no foreign-key enforcement), but its readers must look again.
    awaitTask(db->write({"DELETE FROM rules WHERE id = ?", {1}}, "rules", true));
    // The write names only "rules", yet the watcher of profile_rule_mapping is woken. The new
    // entry in `counts` is the evidence, since the value itself stays at 1.
    ASSERT_TRUE(waitUntil([&] { return counts.size() == 3; }));
    EXPECT_EQ(counts.back(), 1);

    // A write to a table the query does not read wakes nothing.
    awaitTask(
        db->write({"INSERT INTO scripts (id, label, last_update_time) VALUES (1, 'x', 0)", {}}, "scripts"));
    subscription.cancel();
    awaitTask(db->write({"DELETE FROM profile_rule_mapping", {}}, "profile_rule_mapping", true));
    // Runs the event loop once more before the size is checked, so a delivery still in the queue
    // would be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(counts.size(), 3u);
}

TEST_F(DatabaseFrame, WatchedQueryDeliversReadErrors)
{
    auto db = open();
    awaitTask(
        db->write({"INSERT INTO scripts (id, label, last_update_time) VALUES (1, 'x', 0)", {}}, "scripts"));
    std::string error;
    // The label 'x' is not JSON, so the mapper throws, and the error must arrive inside the
    // Outcome. The callback writes "ok" on success, so the wait below ends either way and the
    // comparison can tell the two apart.
    auto subscription = db->watch<std::vector<std::string>>(
        {"SELECT label FROM scripts", {}}, {"scripts"},
        [](const Rows& rows) { return decodeStringList(rows.at(0).text(0)); },
        [&](Outcome<std::vector<std::string>> outcome) { error = outcome.ok() ? "ok" : outcome.error(); });
    ASSERT_TRUE(waitUntil([&] { return !error.empty(); }));
    EXPECT_EQ(error, "stored value is not JSON (expected a list of texts)");
}

TEST(ValueCodec, JsonColumnsKeepOrderAndRejectWrongShapes)
{
    EXPECT_EQ(encodeStringList({"a", "é", "\"q\""}), R"(["a","é","\"q\""])");
    // The second "b" is dropped and the first keeps its place, so b, a, b reads back as b, a.
    EXPECT_EQ(decodeStringSet(R"(["b","a","b"])"), (std::vector<std::string> {"b", "a"}));
    // "z" stays ahead of "a": keys keep the order they were given in and are not sorted.
    EXPECT_EQ(encodeStringMap({{"z", "1"}, {"a", "2"}}), R"({"z":"1","a":"2"})");
    EXPECT_EQ(decodeStringMap(R"({"z":"1","a":"2"})"), (StringMap {{"z", "1"}, {"a", "2"}}));
    // In turn: a list holding a number, an object, text that is not JSON, and a lone JSON string.
    for (const char* bad : {"[1]", "{}", "nope", "\"x\""})
        EXPECT_THROW(decodeStringList(bad), DatabaseError) << bad;
    EXPECT_THROW(decodeStringMap(R"({"a":1})"), DatabaseError);
}

TEST(ValueCodec, DateTimesReadBackOnTheWholeSecondInLocalTime)
{
    // The 789 milliseconds are cut off, not rounded, since rounding would give 1'700'000'001'000.
    // The value goes in as UTC and comes back in local time, but still names the same second.
    const auto stored = QDateTime::fromMSecsSinceEpoch(1'700'000'000'789, Qt::UTC);
    const auto read = decodeDateTime(encodeDateTime(stored));
    EXPECT_EQ(read.toMSecsSinceEpoch(), 1'700'000'000'000);
    EXPECT_EQ(read.timeSpec(), Qt::LocalTime);
}

TEST(WithRollback, RestoresThePreviousValueAndPassesTheErrorOn)
{
    std::vector<int> published {1, 2, 3};
    // The co_return is never reached but is needed: it makes the lambda a coroutine. Without it
    // the exception would leave the call itself, before withRollback had a task to await.
    auto failing = []() -> QCoro::Task<void> {
        throw DatabaseError("disk full");
        co_return;
    };
    auto succeeding = []() -> QCoro::Task<void> { co_return; };
    const auto previous = published;
    // The new value is published before the task runs, so the failure has something to take back:
    // 4 must be gone afterwards, and the error must still reach the caller.
    published.push_back(4);
    EXPECT_THROW(awaitTask(withRollback<std::vector<int>>(
                     failing(), [&](std::vector<int> old) { published = std::move(old); }, previous)),
        DatabaseError);
    EXPECT_EQ(published, previous);

    // `published` is back to 1, 2, 3 here. The task now succeeds, so the restoring callback must
    // not run and 5 stays at the end.
    published.push_back(5);
    awaitTask(withRollback<std::vector<int>>(
        succeeding(), [&](std::vector<int> old) { published = std::move(old); }, previous));
    EXPECT_EQ(published.back(), 5);
}

#ifndef _WIN32
// The file holds subscription addresses with their tokens.
TEST(DatabaseFile, TheFileAndItsJournalAreReadableByTheOwnerOnly)
{
    const auto mode = [](const std::string& path) {
        struct stat st { };
        // The mask keeps the permission bits and drops the file type, so the result compares
        // directly with 0600. A missing file gives -1, which matches no mode.
        return ::stat(path.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("database.sqlite")).toStdString();
    {
        quenzit::db::SqliteConnection created(path);
        created.executeScript("CREATE TABLE t(x)");
    }
    EXPECT_EQ(mode(path), 0600);

    // A file an earlier version left readable by everyone is narrowed when opened.
    ::chmod(path.c_str(), 0644);
    quenzit::db::SqliteConnection connection(path);
    EXPECT_EQ(mode(path), 0600);
    int journalMode = -1;
    // The rollback journal exists while a write transaction is open, so its mode is taken inside
    // the callback and after the insert. If no journal were found, the value would stay -1 and the
    // check would fail.
    connection.transaction([&] {
        connection.executeScript("INSERT INTO t VALUES (1)");
        journalMode = mode(path + "-journal");
    });
    EXPECT_EQ(journalMode, 0600);
}
#endif
