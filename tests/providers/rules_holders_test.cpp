// The rule lists: keys for new and moved rules, deletes, and the disabled marks of a profile.
#include "lists_fixture.h"

#include "providers/rules_holders.h"

#include <algorithm>

namespace quenzit::test {
namespace {

// Runs the rule-list holders against a test database and checks that what a holder shows at once
// agrees with what ends up stored. The tests listen to globalRulesProvider, wait until it has a
// value, then change the list through its notifier with put, order or delAll. Writes finish later,
// so settle or waitUntil stands between a change and a look at the stored side, which is read by
// plain SQL. The refusal tests call refuseWrites once their rules are stored, and expect the
// failure in uncaught and the earlier list back.
Rule rule(std::int64_t id, std::optional<std::string> order = std::nullopt)
{
    Rule r = Rule::parse("DOMAIN,a" + std::to_string(id) + ".test,DIRECT", id);
    r.order = std::move(order);
    return r;
}

class RulesHoldersTest : public ListsTest {
protected:
    // Copies the carried list into a vector of its own, so a result kept by a test is a snapshot
    // that later changes do not reach.
    std::vector<Rule> global() { return carriedList(read(globalRulesProvider)); }
};

TEST_F(RulesHoldersTest, NewRulesGoFirstAndMovesGetKeysBetweenTheirNeighbours)
{
    auto subscription = container->listen(globalRulesProvider, [](const auto*, const auto&) {});
    ASSERT_TRUE(waitUntil([&] { return read(globalRulesProvider).hasValue(); }));
    notifier(globalRulesProvider)->put(rule(1));
    EXPECT_EQ(global().at(0).order, "a0");
    // The key of the second rule must sort before "a0", because the rule goes in front of rule 1
    // and the order of the list is the order of its keys.
    notifier(globalRulesProvider)->put(rule(2, ""));
    ASSERT_EQ(global().size(), 2u);
    EXPECT_EQ(global().at(0).id, 2);
    EXPECT_LT(*global().at(0).order, "a0") << "an empty key counts as none";
    // Id 1 is already in the list, so this put replaces the entry at index 1 and adds none.
    notifier(globalRulesProvider)->put(rule(1, "zz"));
    EXPECT_EQ(global().at(1).order, "zz") << "a given key is kept, the rule stays in place";
    // Rule 1 goes back to "a0" and rule 3 enters at the front, so the list is 3, 2, 1 when the
    // move starts.
    notifier(globalRulesProvider)->put(rule(1, "a0"));
    notifier(globalRulesProvider)->put(rule(3));
    settle();

    // From the front to after the last: the key follows the old last.
    notifier(globalRulesProvider)->order(0, 3);
    EXPECT_EQ(global().at(2).id, 3);
    // Keys are compared as optionals, where an absent one sorts below any text, so the wait simply
    // goes on while the moved rule has no key yet.
    ASSERT_TRUE(waitUntil([&] { return global().at(2).order > global().at(1).order; }));
    EXPECT_EQ(global().at(2).id, 3) << "the stored keys keep the move";
    EXPECT_TRUE(uncaught.empty());
}

TEST_F(RulesHoldersTest, EachMoveKeysTheRuleBetweenItsNewNeighboursAndWritesOnlyItsLink)
{
    auto subscription = container->listen(globalRulesProvider, [](const auto*, const auto&) {});
    ASSERT_TRUE(waitUntil([&] { return read(globalRulesProvider).hasValue(); }));
    // A new rule goes first, so putting 4, 3, 2, 1 in that order gives the list 1, 2, 3, 4.
    for (std::int64_t id = 4; id >= 1; --id) {
        notifier(globalRulesProvider)->put(rule(id));
    }
    settle();
    const auto ids = [&] {
        std::vector<std::int64_t> result;
        for (const Rule& each : global()) {
            result.push_back(each.id);
        }
        return result;
    };
    ASSERT_EQ(ids(), (std::vector<std::int64_t> {1, 2, 3, 4}));
    // Reads the key of each link sorted by rule id, not by key, so the same index means the same
    // rule before and after a move. A null key becomes empty text.
    const auto links = [&] {
        std::vector<std::pair<std::int64_t, std::string>> result;
        for (const auto& row : sql("SELECT rule_id, \"order\" FROM profile_rule_mapping ORDER BY rule_id")) {
            result.emplace_back(row.integer(0), row.optionalText(1).value_or(""));
        }
        return result;
    };
    // Joins the columns of a stored rule into one text, so a single comparison at the end shows
    // that the moves left the rules table alone.
    const auto storedRules = [&] {
        std::vector<std::string> result;
        for (const auto& row : sql("SELECT id, rule_action, content, rule_target FROM rules ORDER BY id")) {
            result.push_back(std::to_string(row.integer(0)) + row.text(1) + row.text(2) + row.text(3));
        }
        return result;
    };
    const std::vector<std::string> rulesBefore = storedRules();

    // The target is a gap counted before the rule is taken out: with four rules, 4 means after the
    // last, and 0 to 2 moves a rule one place down. The moves run one after another on the same
    // list, so an expected order builds on the row above and a new row must start from the last
    // one.
    struct Move {
        std::size_t from, to;
        std::vector<std::int64_t> expected;
    };
    const Move moves[] = {
        {0, 4, {2, 3, 4, 1}}, // the first after the last
        {3, 0, {1, 2, 3, 4}}, // the last before the first
        {0, 2, {2, 1, 3, 4}}, // one place down
        {3, 2, {2, 1, 4, 3}}, // one place up
        {1, 3, {2, 4, 1, 3}}, // down between two
        {2, 1, {2, 1, 4, 3}}, // up between two
    };
    for (const Move& move : moves) {
        // The links and the moved id are taken before the call, since order changes the shown list
        // at once and the index would then name another rule.
        const auto before = links();
        const std::int64_t movedId = global().at(move.from).id;
        notifier(globalRulesProvider)->order(move.from, move.to);
        EXPECT_EQ(ids(), move.expected) << "shown at once: " << move.from << " to " << move.to;
        // The shown order is right before anything is written, so the test waits for a link to
        // change and then settles; only then does the second check of the ids speak for the stored
        // state.
        ASSERT_TRUE(waitUntil([&] { return links() != before; }));
        settle();
        EXPECT_EQ(ids(), move.expected) << "stored: " << move.from << " to " << move.to;
        const std::vector<Rule> now = global();
        // Keys must rise strictly, as two equal keys would leave the order of their rules open.
        // Writing the bound as i + 1 keeps it from wrapping on an empty list.
        for (std::size_t i = 0; i + 1 < now.size(); ++i) {
            EXPECT_LT(*now[i].order, *now[i + 1].order) << move.from << " to " << move.to;
        }
        const auto after = links();
        for (std::size_t i = 0; i < after.size(); ++i) {
            // Compares two truth values: a link is unchanged exactly when its rule is not the
            // moved one, so a moved rule that kept its old key fails as well.
            EXPECT_EQ(after[i].second == before[i].second, after[i].first != movedId)
                << "only the moved rule's link changes: " << move.from << " to " << move.to;
        }
    }
    EXPECT_EQ(storedRules(), rulesBefore);
    EXPECT_TRUE(uncaught.empty());
}

TEST_F(RulesHoldersTest, ARefusedMoveBringsBackTheListOfBefore)
{
    // Every list the holder shows, by its first rule: the move must be shown before it is undone.
    std::vector<std::int64_t> shownFirst;
    auto subscription = container->listen(globalRulesProvider, [&](const auto*, const auto& value) {
        const std::vector<Rule> list = carriedList(value);
        if (!list.empty()) {
            shownFirst.push_back(list.front().id);
        }
    });
    ASSERT_TRUE(waitUntil([&] { return read(globalRulesProvider).hasValue(); }));
    notifier(globalRulesProvider)->put(rule(2));
    notifier(globalRulesProvider)->put(rule(1));
    settle();
    // Both rules stored and read back with their keys before the move starts.
    const auto storedBoth = [&] {
        // Waits for both sides: the holder must show the keys and the table must hold them. A
        // snapshot without keys could not equal the list that comes back.
        const std::vector<Rule> now = global();
        return now.size() == 2 && now[0].id == 1 && now[1].id == 2 && now[0].order && now[1].order
            && sql("SELECT COUNT(*) FROM profile_rule_mapping WHERE \"order\" IS NOT NULL").at(0).integer(0)
            == 2;
    };
    ASSERT_TRUE(waitUntil(storedBoth));
    settle();
    const std::vector<Rule> before = global();
    refuseWrites("profile_rule_mapping");
    // Rule 2 was already at the front while it was the only rule, so the search below has to skip
    // the lists shown during the set-up, or it would succeed without any move.
    const std::size_t shownBeforeMove = shownFirst.size();
    notifier(globalRulesProvider)->order(0, 2);
    ASSERT_TRUE(waitUntil([&] { return !uncaught.empty(); }));
    EXPECT_NE(
        std::find(shownFirst.begin() + static_cast<std::ptrdiff_t>(shownBeforeMove), shownFirst.end(), 2),
        shownFirst.end())
        << "the move is shown at once";
    EXPECT_TRUE(waitUntil([&] { return global() == before; })) << "the list of before comes back";
}

TEST_F(RulesHoldersTest, DeletesOfNothingTellNobodyAndDeletedGlobalRulesLeaveDisabledLists)
{
    auto rules = container->listen(globalRulesProvider, [](const auto*, const auto&) {});
    ASSERT_TRUE(waitUntil([&] { return read(globalRulesProvider).hasValue(); }));
    notifier(globalRulesProvider)->put(rule(1));
    notifier(globalRulesProvider)->put(rule(2));
    auto disabled = container->listen(profileDisabledRuleIdsProvider(7), [](const auto*, const auto&) {});
    ASSERT_TRUE(waitUntil([&] { return read(profileDisabledRuleIdsProvider(7)).hasValue(); }));
    // Three puts of two different ids leave two entries: an id that is already disabled is not
    // listed twice.
    notifier(profileDisabledRuleIdsProvider(7))->put(1);
    notifier(profileDisabledRuleIdsProvider(7))->put(2);
    notifier(profileDisabledRuleIdsProvider(7))->put(1);
    EXPECT_EQ(*read(profileDisabledRuleIdsProvider(7)).valueOrNull(), (std::vector<std::int64_t> {2, 1}));
    settle();

    std::size_t told = 0;
    // This second listener joins after the writes have settled, so the puts above do not count and
    // a single call would come from the empty delete.
    auto counting = container->listen(globalRulesProvider, [&](const auto*, const auto&) { ++told; });
    notifier(globalRulesProvider)->delAll({});
    settle();
    EXPECT_EQ(told, 0u);

    // Deleting global rule 1 must also take its id out of the disabled list of profile 7, which
    // follows later and is therefore waited for.
    notifier(globalRulesProvider)->delAll({1});
    ASSERT_TRUE(waitUntil([&] {
        return *read(profileDisabledRuleIdsProvider(7)).valueOrNull() == std::vector<std::int64_t> {2};
    }));
    EXPECT_TRUE(uncaught.empty());
}

TEST_F(RulesHoldersTest, ListenersShareTheHoldersListAndARefusedDeleteRestoresThatVeryList)
{
    auto holder = notifier(globalRulesProvider);
    std::vector<SharedList<Rule>> handed; // what the listener was given, kept past later changes
    bool allShared = true;
    auto subscription = container->listen(globalRulesProvider, [&](const auto*, const auto& value) {
        handed.push_back(carriedList(value));
        // Compares identity, not content, and does so inside the callback, while the holder's
        // state is still the one being announced.
        allShared = allShared && handed.back().isSameAs(carriedList(holder->state()));
    });
    ASSERT_TRUE(waitUntil([&] { return read(globalRulesProvider).hasValue(); }));
    notifier(globalRulesProvider)->put(rule(2));
    notifier(globalRulesProvider)->put(rule(1));
    // Both rules must be in the table before writes are refused, or the puts themselves would fail
    // and fill uncaught.
    ASSERT_TRUE(waitUntil([&] { return sql("SELECT COUNT(*) FROM rules").at(0).integer(0) == 2; }));
    refuseWrites("rules");
    const SharedList<Rule> before = carriedList(read(globalRulesProvider));
    ASSERT_EQ(before.size(), 2u);
    ASSERT_GE(handed.size(), 3u);
    // A real copy of the entries. The shared list alone could not reveal a change made in place,
    // since it would change along with it.
    const std::vector<Rule> entriesBefore = before;

    notifier(globalRulesProvider)->delAll({1});
    EXPECT_EQ(global().size(), 1u) << "the delete is shown at once";
    ASSERT_TRUE(waitUntil([&] { return !uncaught.empty(); }));
    EXPECT_TRUE(waitUntil([&] { return carriedList(read(globalRulesProvider)).isSameAs(before); }))
        << "the refused delete stores the list of before again, uncopied";
    EXPECT_TRUE(allShared) << "a listener is handed the holder's own list, never a copy";
    EXPECT_EQ(before.get(), entriesBefore) << "a list once handed out never changes";
    EXPECT_EQ(handed.front().size(), 0u) << "the first list handed out stays the empty one it was";
}

} // namespace
} // namespace quenzit::test
