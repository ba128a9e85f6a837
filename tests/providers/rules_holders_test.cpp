// The rule lists: keys for new and moved rules, deletes, and the disabled marks of a profile.
#include "lists_fixture.h"

#include "providers/rules_holders.h"

namespace quenzit::test {
namespace {

Rule rule(std::int64_t id, std::optional<std::string> order = std::nullopt)
{
    Rule r = Rule::parse("DOMAIN,a" + std::to_string(id) + ".test,DIRECT", id);
    r.order = std::move(order);
    return r;
}

class RulesHoldersTest : public ListsTest {
protected:
    std::vector<Rule> global()
    {
        const AsyncValue<std::vector<Rule>> value = read(globalRulesProvider);
        return carriedList(value);
    }
};

TEST_F(RulesHoldersTest, NewRulesGoFirstAndMovesGetKeysBetweenTheirNeighbours)
{
    auto subscription = container->listen(globalRulesProvider, [](const auto*, const auto&) {});
    ASSERT_TRUE(waitUntil([&] { return read(globalRulesProvider).hasValue(); }));
    notifier(globalRulesProvider)->put(rule(1));
    EXPECT_EQ(global().at(0).order, "a0");
    notifier(globalRulesProvider)->put(rule(2, ""));
    ASSERT_EQ(global().size(), 2u);
    EXPECT_EQ(global().at(0).id, 2);
    EXPECT_LT(*global().at(0).order, "a0") << "an empty key counts as none";
    notifier(globalRulesProvider)->put(rule(1, "zz"));
    EXPECT_EQ(global().at(1).order, "zz") << "a given key is kept, the rule stays in place";
    notifier(globalRulesProvider)->put(rule(1, "a0"));
    notifier(globalRulesProvider)->put(rule(3));
    settle();

    // From the front to after the last: the key follows the old last.
    notifier(globalRulesProvider)->order(0, 3);
    EXPECT_EQ(global().at(2).id, 3);
    ASSERT_TRUE(waitUntil([&] { return global().at(2).order > global().at(1).order; }));
    EXPECT_EQ(global().at(2).id, 3) << "the stored keys keep the move";
    EXPECT_TRUE(uncaught.empty());
}

TEST_F(RulesHoldersTest, DeletesOfNothingTellNobodyAndDeletedGlobalRulesLeaveDisabledLists)
{
    auto rules = container->listen(globalRulesProvider, [](const auto*, const auto&) {});
    ASSERT_TRUE(waitUntil([&] { return read(globalRulesProvider).hasValue(); }));
    notifier(globalRulesProvider)->put(rule(1));
    notifier(globalRulesProvider)->put(rule(2));
    auto disabled = container->listen(profileDisabledRuleIdsProvider(7), [](const auto*, const auto&) {});
    ASSERT_TRUE(waitUntil([&] { return read(profileDisabledRuleIdsProvider(7)).hasValue(); }));
    notifier(profileDisabledRuleIdsProvider(7))->put(1);
    notifier(profileDisabledRuleIdsProvider(7))->put(2);
    notifier(profileDisabledRuleIdsProvider(7))->put(1);
    EXPECT_EQ(*read(profileDisabledRuleIdsProvider(7)).valueOrNull(), (std::vector<std::int64_t> {2, 1}));
    settle();

    std::size_t told = 0;
    auto counting = container->listen(globalRulesProvider, [&](const auto*, const auto&) { ++told; });
    notifier(globalRulesProvider)->delAll({});
    settle();
    EXPECT_EQ(told, 0u);

    notifier(globalRulesProvider)->delAll({1});
    ASSERT_TRUE(waitUntil([&] {
        return *read(profileDisabledRuleIdsProvider(7)).valueOrNull() == std::vector<std::int64_t> {2};
    }));
    EXPECT_TRUE(uncaught.empty());
}

} // namespace
} // namespace quenzit::test
