/*
 * Checks the storage of proxy groups and icon records. The group tests cover replacement per
 * profile, sort keys, renaming of members and an unreadable type; the icon test covers the limit
 * on stored records and which calls refresh a record's time. Each fixture holds a DAO bound to the
 * inherited database, so a test can use the DAO and plain SQL on the same file. Icon times come
 * from a FakeClock that the test moves itself, which keeps the newest-first order predictable.
 */
#include "database/icon_records_dao.h"
#include "database/proxy_groups_dao.h"

#include "common/time/fake_clock.h"
#include "dao_test_fixture.h"

using namespace quenzit;
using namespace quenzit::db;
using quenzit::testkit::awaitTask;
using quenzit::testkit::waitUntil;

namespace {

ProxyGroup group(std::int64_t id, std::string name, std::optional<std::vector<std::string>> proxies)
{
    ProxyGroup g;
    g.id = id;
    g.name = std::move(name);
    g.type = GroupType::URLTest;
    g.proxies = std::move(proxies);
    return g;
}

std::vector<std::string> names(const std::vector<ProxyGroup>& groups)
{
    std::vector<std::string> out;
    // A group without a key prints as "-", so one comparison covers both position and key, as in
    // "B:a1" or "D:-".
    for (const auto& g : groups)
        out.push_back(g.name + ":" + g.order.value_or("-"));
    return out;
}

using Lists = std::vector<std::optional<std::vector<std::string>>>;

} // namespace

class ProxyGroupsDaoTest : public quenzit::testkit::DatabaseTest {
protected:
    // The base class, with its directory, is built before this member, so database() can already
    // be called here.
    ProxyGroupsDao dao {database()};

    // Keeps the optional around each list, so a group with no list stays distinct from one with an
    // empty list.
    Lists proxies(std::int64_t profileId)
    {
        Lists lists;
        for (const auto& g : awaitTask(dao.query(profileId).get()))
            lists.push_back(g.proxies);
        return lists;
    }
};

TEST_F(ProxyGroupsDaoTest, SetAllReplacesTheProfilesGroupsKeyedInListOrder)
{
    awaitTask(database().batch(
        [](Batch& batch) { ProxyGroupsDao::setAllWithBatch(8, batch, {group(9, "Other", std::nullopt)}); }));
    awaitTask(database().batch([](Batch& batch) {
        // The `{}` of the first group is an optional without a value, while the second holds an
        // empty list. The two must read back as different.
        ProxyGroupsDao::setAllWithBatch(7, batch,
            {group(1, "A", {}), group(2, "B", std::vector<std::string> {}),
                group(3, "C", std::vector<std::string> {"x"})});
    }));
    const auto groups = awaitTask(dao.query(7).get());
    EXPECT_EQ(names(groups), (std::vector<std::string> {"A:a0", "B:a1", "C:a2"}));
    EXPECT_EQ(groups[0].profileId, 7);
    EXPECT_EQ(groups[0].proxies, std::nullopt);
    EXPECT_EQ(groups[1].proxies, std::vector<std::string> {});
    EXPECT_EQ(groups[0].type, GroupType::URLTest);
    EXPECT_EQ(awaitTask(dao.count(7).get()), 3);
    EXPECT_EQ(awaitTask(dao.count(8).get()), 1);
    EXPECT_EQ(awaitTask(dao.count(6).get()), 0);

    // A group without a key sorts after every keyed group.
    awaitTask(dao.put(7, group(4, "D", std::nullopt)));
    // As text, "a1V" sorts after "a1" and before "a2", so A moves between B and C while their keys
    // stay as they were.
    awaitTask(dao.order(7, "a1V", group(1, "A", std::nullopt)));
    EXPECT_EQ(
        names(awaitTask(dao.query(7).get())), (std::vector<std::string> {"B:a1", "A:a1V", "C:a2", "D:-"}));

    // Without a profile id the replacement covers the groups of all profiles, so an empty list
    // clears the table, including the group of profile 8.
    awaitTask(
        database().batch([](Batch& batch) { ProxyGroupsDao::setAllWithBatch(std::nullopt, batch, {}); }));
    EXPECT_EQ(sql("SELECT COUNT(*) FROM proxy_groups").at(0).integer(0), 0);
}

TEST_F(ProxyGroupsDaoTest, RenameProxiesRenamesWholeMembersOnlyAndAnnouncesTheChange)
{
    // "AB" contains the searched name and "a" differs from it only in case; both must survive the
    // rename.
    awaitTask(dao.put(7, group(1, "G1", std::vector<std::string> {"A", "AB", "C", "a"})));
    awaitTask(dao.put(7, group(2, "G2", std::vector<std::string> {"A", "A"})));
    awaitTask(dao.put(7, group(3, "G3", std::nullopt)));
    awaitTask(dao.put(8, group(4, "G4", std::vector<std::string> {"A"})));
    auto withUse = group(5, "G5", std::vector<std::string> {"C"});
    // The same name in `use` must stay, since the rename touches `proxies` alone.
    withUse.use = std::vector<std::string> {"A"};
    awaitTask(dao.put(7, withUse));

    std::vector<Lists> seen;
    auto subscription = dao.query(7).watch([&](Outcome<std::vector<ProxyGroup>> outcome) {
        Lists lists;
        for (const auto& g : outcome.value())
            lists.push_back(g.proxies);
        seen.push_back(lists);
    });
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 1; }));

    // The new name comes first, then the old one. The result is 4, as many as profile 7 has
    // groups, although only G1 and G2 contain "A".
    EXPECT_EQ(awaitTask(dao.renameProxies(7, "B", "A")), 4);
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 2; }));
    const Lists expected {std::vector<std::string> {"B", "AB", "C", "a"}, std::vector<std::string> {"B", "B"},
        std::nullopt, std::vector<std::string> {"C"}};
    EXPECT_EQ(seen.back(), expected);
    EXPECT_EQ(proxies(8), (Lists {std::vector<std::string> {"A"}}));
    EXPECT_EQ(awaitTask(dao.query(7).get()).back().use, std::vector<std::string> {"A"});
}

TEST_F(ProxyGroupsDaoTest, RenameProxiesKeepsNamesWithQuotesBackslashesAndCommasExact)
{
    // Quotes, backslash and comma all carry meaning in JSON or list text. The third member ends in
    // the whole tricky name and must not match it.
    const std::string tricky = "say \"hi\" \\ ,";
    awaitTask(dao.put(7, group(1, "G", std::vector<std::string> {tricky, ",", "x" + tricky})));
    awaitTask(dao.renameProxies(7, "new \"name\"", tricky));
    // The comma inside the last member stays: only the member that is exactly "," is renamed.
    awaitTask(dao.renameProxies(7, "comma", ","));
    EXPECT_EQ(proxies(7), (Lists {std::vector<std::string> {"new \"name\"", "comma", "x" + tricky}}));
}

TEST_F(ProxyGroupsDaoTest, UnreadableTypeFailsTheRead)
{
    awaitTask(dao.put(7, group(1, "G", std::nullopt)));
    awaitTask(database().write({"UPDATE proxy_groups SET type = 'round-robin'", {}}, "proxy_groups"));
    EXPECT_THROW(awaitTask(dao.query(7).get()), DatabaseError);
}

class IconRecordsDaoTest : public quenzit::testkit::DatabaseTest {
protected:
    // Declared before `dao`, which is constructed with it, because members are built in
    // declaration order.
    FakeClock clock;
    IconRecordsDao dao {database(), clock};
};

TEST_F(IconRecordsDaoTest, KeepsTheNewestThousandAndQueriesNewestFirst)
{
    // Fills the table up to the limit with times 0 to 999, so 0.png is the oldest and must make
    // room for the next new address.
    awaitTask(database().batch([](Batch& batch) {
        for (int i = 0; i < 1000; ++i)
            batch.add({"INSERT INTO icon_records (url, last_accessed) VALUES (?, ?)",
                          {"https://icons.test/" + std::to_string(i) + ".png", std::int64_t(i)}},
                "icon_records");
    }));
    awaitTask(dao.put("https://icons.test/new.PNG"));
    EXPECT_EQ(sql("SELECT COUNT(*) FROM icon_records").at(0).integer(0), 1000);
    EXPECT_EQ(
        sql("SELECT COUNT(*) FROM icon_records WHERE url = 'https://icons.test/0.png'").at(0).integer(0), 0);

    // The search ignores case: "new.png" finds the address stored with ".PNG".
    const auto found = awaitTask(dao.query("new.png"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].lastAccessed, clock.epochMilliseconds());

    // Present addresses: put refreshes the time, putIfAbsent leaves it.
    const auto before
        = sql("SELECT last_accessed FROM icon_records WHERE url LIKE '%/5.png'").at(0).integer(0);
    awaitTask(dao.putIfAbsent("https://icons.test/5.png"));
    EXPECT_EQ(
        sql("SELECT last_accessed FROM icon_records WHERE url LIKE '%/5.png'").at(0).integer(0), before);
    // Moves time on so that 5.png becomes newer than new.PNG. With equal times, the time alone
    // would not decide which comes first.
    clock.advance(std::chrono::seconds(1));
    awaitTask(dao.put("https://icons.test/5.png"));
    const auto all = awaitTask(dao.query(""));
    EXPECT_EQ(all.size(), 1000u);
    EXPECT_EQ(all.front().url, "https://icons.test/5.png");
}
