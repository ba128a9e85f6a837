// A profile's custom proxy groups: keys, refused names, renames carried into the references,
// icon records, moves and refused writes.
#include "lists_fixture.h"

#include "database/proxy_groups_dao.h"
#include "database/rules_dao.h"
#include "database/value_codec.h"
#include "providers/proxy_groups_holders.h"

namespace quenzit::test {
namespace {

// The tests change groups of the first profile only; the second holds look-alike data that must
// stay untouched.
constexpr std::int64_t kGroupsProfile = 7;
constexpr std::int64_t kOther = 8;

// Leaves the order key unset, since assigning it is the holder's task on put.
ProxyGroup group(std::int64_t id, std::string name, std::vector<std::string> proxies = {})
{
    ProxyGroup g;
    g.id = id;
    g.name = std::move(name);
    g.proxies = std::move(proxies);
    return g;
}

class ProxyGroupsHoldersTest : public ListsTest {
protected:
    void SetUp() override
    {
        ListsTest::SetUp();
        // Keeps the holder alive between calls. The wait makes sure each test changes a loaded
        // list, and a failure here skips the test body.
        subscription
            = container->listen(proxyGroupsProvider(kGroupsProfile), [](const auto*, const auto&) {});
        ASSERT_TRUE(waitUntil([&] { return read(proxyGroupsProvider(kGroupsProfile)).hasValue(); }));
    }
    void TearDown() override
    {
        // Let go before the base destroys the container the subscription came from.
        subscription = {};
        ListsTest::TearDown();
    }

    std::vector<ProxyGroup> groups() { return carriedList(read(proxyGroupsProvider(kGroupsProfile))); }
    std::vector<std::string> names()
    {
        std::vector<std::string> result;
        for (const ProxyGroup& each : groups()) {
            result.push_back(each.name);
        }
        return result;
    }
    std::shared_ptr<ProxyGroups> holder() { return notifier(proxyGroupsProvider(kGroupsProfile)); }

    // Read through the DAO and not the holder, in the order the query returns, so comparing it
    // with names() checks the stored sequence as well.
    std::vector<std::string> storedNames(std::int64_t profileId)
    {
        std::vector<std::string> result;
        for (const ProxyGroup& each : testkit::awaitTask(database->proxyGroupsDao().query(profileId).get())) {
            result.push_back(each.name);
        }
        return result;
    }
    // The members are kept as one encoded text column. An id without a row makes at(0) throw,
    // which fails the test.
    std::vector<std::string> storedMembers(std::int64_t groupId)
    {
        return db::decodeStringList(
            sql("SELECT proxies FROM proxy_groups WHERE id = ?", {groupId}).at(0).text(0));
    }
    // A rule without a target appears as empty text, so it still counts in the comparison.
    std::vector<std::string> customTargets(std::int64_t profileId)
    {
        std::vector<std::string> targets;
        for (const Rule& rule :
            testkit::awaitTask(database->rulesDao().queryProfileCustomRules(profileId).get())) {
            targets.push_back(rule.ruleTarget.value_or(""));
        }
        return targets;
    }
    // Builds the rule from its text form: id 11 with target A gives "DOMAIN,r11.test,A". The id in
    // the domain keeps the rules apart.
    void storeCustomRule(std::int64_t profileId, std::int64_t id, const std::string& target)
    {
        testkit::awaitTask(database->rulesDao().putProfileCustomRule(
            profileId, Rule::parse("DOMAIN,r" + std::to_string(id) + ".test," + target, id)));
    }

    Subscription subscription;
};

TEST_F(ProxyGroupsHoldersTest, NewGroupsAreKeyedAfterTheLastAndTakenNamesAreRefused)
{
    ASSERT_TRUE(holder()->put(group(1, "A")));
    // Keys are texts compared as such: the first group gets a0, and the next one a key that sorts
    // after it.
    EXPECT_EQ(groups().at(0).order, "a0");
    ASSERT_TRUE(holder()->put(group(2, "B")));
    ASSERT_EQ(groups().size(), 2u);
    EXPECT_EQ(groups().at(1).id, 2) << "a new group is appended";
    EXPECT_GT(*groups().at(1).order, "a0");
    settle();
    EXPECT_EQ(storedNames(kGroupsProfile), (std::vector<std::string> {"A", "B"}));
    EXPECT_EQ(sql("SELECT COUNT(*) FROM icon_records").at(0).integer(0), 0);

    // A taken name, for a new group and for a rename, stores and writes nothing.
    EXPECT_FALSE(holder()->put(group(3, "A")));
    // Group 2 exists under the name B, so this is a rename to the name group 1 holds.
    EXPECT_FALSE(holder()->put(group(2, "A")));
    EXPECT_EQ(names(), (std::vector<std::string> {"A", "B"}));
    settle();
    EXPECT_EQ(storedNames(kGroupsProfile), (std::vector<std::string> {"A", "B"}));

    // An icon is recorded; an edit keeps the group's key and place.
    ProxyGroup withIcon = groups().at(0);
    withIcon.icon = "https://icons.test/a.png";
    ASSERT_TRUE(holder()->put(withIcon));
    // Whole groups are compared, so a changed order key would fail here as well as a lost icon.
    EXPECT_EQ(groups().at(0), withIcon);
    settle();
    EXPECT_EQ(sql("SELECT url FROM icon_records").at(0).text(0), "https://icons.test/a.png");
    EXPECT_EQ(storedNames(kGroupsProfile), (std::vector<std::string> {"A", "B"}));

    // A group count follows the stored rows.
    auto count = container->listen(proxyGroupsCountProvider(kGroupsProfile), [](const auto*, const auto&) {});
    // The count has a loading state of its own, so a missing value means not yet and the wait goes
    // on.
    ASSERT_TRUE(waitUntil([&] {
        const auto state = read(proxyGroupsCountProvider(kGroupsProfile));
        const auto* value = state.valueOrNull();
        return value && *value == 2;
    }));
    EXPECT_TRUE(uncaught.empty());
}

TEST_F(ProxyGroupsHoldersTest, ARenameTravelsIntoThisProfilesReferencesOnly)
{
    ASSERT_TRUE(holder()->put(group(1, "A")));
    // AA begins with the name to be renamed but is another name: only a member equal to A as a
    // whole may change.
    ASSERT_TRUE(holder()->put(group(2, "B", {"A", "DIRECT", "AA"})));
    storeCustomRule(kGroupsProfile, 11, "A");
    // The other profile gets a rule and a group that also refer to A, to show that the rename
    // stops at the profile's border.
    storeCustomRule(kOther, 12, "A");
    testkit::awaitTask(database->proxyGroupsDao().put(kOther, group(3, "C", {"A"})));
    settle();

    // The name unchanged: nothing is renamed.
    ProxyGroup same = groups().at(0);
    same.proxies = std::vector<std::string> {"DIRECT"};
    ASSERT_TRUE(holder()->put(same));
    settle();
    EXPECT_EQ(customTargets(kGroupsProfile), (std::vector<std::string> {"A"}));

    ProxyGroup renamed = groups().at(0);
    renamed.name = "Z";
    ASSERT_TRUE(holder()->put(renamed));
    EXPECT_EQ(names(), (std::vector<std::string> {"Z", "B"}));
    // The list shows Z at once, but the rules are rewritten in the store later, so this has to be
    // awaited.
    ASSERT_TRUE(waitUntil([&] { return customTargets(kGroupsProfile) == std::vector<std::string> {"Z"}; }));
    EXPECT_EQ(storedMembers(2), (std::vector<std::string> {"Z", "DIRECT", "AA"}));
    EXPECT_EQ(customTargets(kOther), (std::vector<std::string> {"A"}));
    EXPECT_EQ(storedMembers(3), (std::vector<std::string> {"A"}));
    EXPECT_TRUE(uncaught.empty());
}

TEST_F(ProxyGroupsHoldersTest, ARefusedRenameBringsBackTheGroupsAndLeavesTheReferences)
{
    ASSERT_TRUE(holder()->put(group(1, "A")));
    ASSERT_TRUE(holder()->put(group(2, "B", {"A"})));
    storeCustomRule(kGroupsProfile, 11, "A");
    settle();
    // A copy taken before the change, compared in full after the roll-back, order keys included.
    const std::vector<ProxyGroup> before = groups();
    // Only this table refuses writes; the one with the rules still accepts them. A rule left at A
    // therefore shows that the references are not renamed when the group's own write fails.
    refuseWrites("proxy_groups");

    ProxyGroup renamed = before.at(0);
    renamed.name = "Z";
    // The result says that the name was accepted, not that it was stored: it is true although the
    // write then fails.
    ASSERT_TRUE(holder()->put(renamed));
    EXPECT_EQ(names(), (std::vector<std::string> {"Z", "B"})) << "shown at once";
    ASSERT_TRUE(waitUntil([&] { return !uncaught.empty(); }));
    EXPECT_EQ(groups(), before);
    EXPECT_EQ(customTargets(kGroupsProfile), (std::vector<std::string> {"A"}))
        << "the rule keeps the name a group bears";
    EXPECT_EQ(storedMembers(2), (std::vector<std::string> {"A"}));
}

TEST_F(ProxyGroupsHoldersTest, DeletesByNameAndMovesAgreeWithTheStore)
{
    for (std::int64_t id = 1; id <= 3; ++id) {
        // Ids 1 to 3 become the names A to C.
        ASSERT_TRUE(holder()->put(group(id, std::string(1, char('A' + id - 1)))));
    }
    // Lets the deliveries of the three puts arrive first, as they would otherwise be counted in
    // told.
    settle();

    std::size_t told = 0;
    auto counting
        = container->listen(proxyGroupsProvider(kGroupsProfile), [&](const auto*, const auto&) { ++told; });
    // An unknown name neither tells the listeners nor changes a row.
    holder()->del("nobody");
    settle();
    EXPECT_EQ(told, 0u);
    EXPECT_EQ(storedNames(kGroupsProfile), (std::vector<std::string> {"A", "B", "C"}));

    // The target index counts the list with A still in it: 3 is the slot past the end, and once A
    // has left index 0 it lands at 2.
    holder()->order(0, 3);
    EXPECT_EQ(names(), (std::vector<std::string> {"B", "C", "A"}));
    ASSERT_TRUE(waitUntil([&] { return storedNames(kGroupsProfile) == names(); }));
    // The shown sequence alone is not enough: the moved group also needs a key that sorts after
    // C's, or the next sorted list would put it back.
    ASSERT_TRUE(waitUntil([&] { return groups().at(2).order > groups().at(1).order; }));

    holder()->del("C");
    EXPECT_EQ(names(), (std::vector<std::string> {"B", "A"}));
    ASSERT_TRUE(waitUntil([&] {
        return storedNames(kGroupsProfile) == std::vector<std::string> {"B", "A"};
    }));
    EXPECT_TRUE(uncaught.empty());
}

} // namespace
} // namespace quenzit::test
