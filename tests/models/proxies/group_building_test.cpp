// Building the group list from the kernel's proxies report, member order and the resolution of
// members that are themselves groups.
#include "await_task.h"

#include "core/kernel/groups_task.h"
#include "models/proxies/group_building.h"

#include <gtest/gtest.h>

namespace quenzit::test {
namespace {

// The smallest entry the tests need for a plain proxy. Its type is what keeps it from being taken
// for a group.
Json proxy(const std::string& name, const std::string& type = "Shadowsocks")
{
    return Json {{"name", name}, {"type", type}};
}

Json group(const std::string& name, const std::string& type, std::vector<std::string> all,
    const std::string& now = {}, Json extra = Json::object())
{
    Json entry = {{"name", name}, {"type", type}, {"all", all}, {"now", now}};
    // The extra keys go in last, so they can add something like "hidden" or replace one of the
    // four standard keys.
    for (const auto& [key, value] : extra.items())
        entry[key] = value;
    return entry;
}

// Entries are stored under their own names, so a repeated name replaces the earlier entry. The
// separate list sets the order of the groups and may name things that have no entry.
ProxiesData report(const std::vector<Json>& entries, std::vector<std::string> all)
{
    ProxiesData data;
    for (const Json& entry : entries)
        data.proxies[entry["name"].get<std::string>()] = entry;
    data.all = std::move(all);
    return data;
}

ComputeGroupsState input(ProxiesData data, ProxiesSortType sortType = ProxiesSortType::none)
{
    ComputeGroupsState state;
    state.proxiesData = std::move(data);
    state.sortType = sortType;
    return state;
}

std::vector<std::string> names(const std::vector<Proxy>& members)
{
    std::vector<std::string> out;
    for (const Proxy& member : members)
        out.push_back(member.name);
    return out;
}

std::vector<std::string> groupNames(const std::vector<Group>& groups)
{
    std::vector<std::string> out;
    for (const Group& each : groups)
        out.push_back(each.name);
    return out;
}

// Each member gets the type Shadowsocks, even one that names a group. Resolution finds nested
// groups by looking the name up in the group list, so that type does not matter there.
Group makeGroup(std::string name, GroupType type, std::vector<std::string> members, std::string now = {},
    std::optional<std::string> testUrl = std::nullopt)
{
    Group g;
    g.name = std::move(name);
    g.type = type;
    g.now = std::move(now);
    g.testUrl = std::move(testUrl);
    for (std::string& member : members)
        g.all.push_back(Proxy {std::move(member), "Shadowsocks", std::nullopt});
    return g;
}

TEST(GroupBuilding, KeepsTheFiveGroupTypesWithTheirKnownMembersInTheReportsOrder)
{
    // The list of names decides what becomes a group and in which order. HK is listed but is a
    // proxy, Lower has the wrong spelling and Missing has no entry, so the ten names leave seven
    // groups.
    const ProxiesData data = report(
        {
            proxy("HK"), proxy("JP"), proxy("DIRECT", "Direct"),
            group("GLOBAL", "Selector", {"Main", "HK", "JP"}, "Main"),
            group("Main", "Selector", {"HK", "Gone", "JP"}, "HK", {{"hidden", true}}),
            group("Auto", "URLTest", {"JP"}), group("Back", "Fallback", {"HK"}),
            group("Balance", "LoadBalance", {"HK"}), group("Chain", "Relay", {"HK", "JP"}),
            group("Lower", "selector", {"HK"}), // not the report's spelling of a group type
            Json {{"name", "Empty"}, {"type", "Selector"}}, // no "all"
        },
        {"GLOBAL", "Main", "HK", "Auto", "Back", "Balance", "Chain", "Lower", "Empty", "Missing"});

    const std::vector<Group> groups = buildGroups(input(data));

    EXPECT_EQ(groupNames(groups),
        (std::vector<std::string> {"GLOBAL", "Main", "Auto", "Back", "Balance", "Chain", "Empty"}));
    EXPECT_EQ(names(groups[1].all), (std::vector<std::string> {"HK", "JP"}))
        << "a member without an entry drops out";
    EXPECT_EQ(groups[1].hidden, true);
    EXPECT_EQ(groups[1].all[0].type, "Shadowsocks") << "members are the entries themselves";
    // The first member of GLOBAL is Main, itself a group, and it keeps the type from its own
    // entry.
    EXPECT_EQ(groups[0].all[0].type, "Selector");
    EXPECT_EQ(groups[2].type, GroupType::URLTest);
    EXPECT_TRUE(groups.back().all.empty()) << "no \"all\", no members";
    EXPECT_TRUE(buildGroups(input({})).empty());
}

TEST(GroupBuilding, NameOrderComparesCodeUnitsAndKeepsEqualNamesInPlace)
{
    // Capitals come first, since Z is 0x5A and a is 0x61. U+1F600 starts with the code unit
    // 0xD83D, below 0xFF41, although its UTF-8 bytes would sort it above. The types a and c mark
    // the two equal names, so a sort that is not stable would show.
    const std::vector<Proxy> members {{"alpha", "a", {}}, {"Zeta", "b", {}}, {"alpha", "c", {}},
        {"\xef\xbd\x81", "d", {}} /* U+FF41 */, {"\xf0\x9f\x98\x80", "e", {}} /* U+1F600 */};
    const std::vector<Proxy> sorted = sortOfName(members);
    EXPECT_EQ(names(sorted),
        (std::vector<std::string> {"Zeta", "alpha", "alpha", "\xf0\x9f\x98\x80", "\xef\xbd\x81"}))
        << "a surrogate pair sorts below U+FF41 by UTF-16 code units";
    EXPECT_EQ(sorted[1].type, "a");
    EXPECT_EQ(sorted[2].type, "c");
}

TEST(GroupBuilding, DelayOrderPutsMeasuredThenUntestedThenFailed)
{
    const std::string url = "http://test/204";
    // Nested has its own test URL, and its member Inner has a delay under both URLs: 5 under the
    // common one and 30 under the inner one. If the wrong URL were used, Nested would move ahead
    // of Slow.
    const std::vector<Group> groups {
        makeGroup("Main", GroupType::Selector, {"Slow", "Failed", "Untested", "Fast", "Nested", "Testing"}),
        makeGroup("Nested", GroupType::Selector, {"Inner"}, "", "http://inner/"),
    };
    // A delay of 0 and no entry at all both rank as untested, so Untested and Testing keep their
    // input order. The -1 marks a failure and sorts last, not ahead of the measured 5, 20 and 30.
    const DelayMap delays {
        {url, {{"Slow", 20}, {"Failed", -1}, {"Fast", 5}, {"Testing", 0}, {"Inner", 5}}},
        {"http://inner/", {{"Inner", 30}}},
    };
    const OrderedTextMap selected {{"Nested", "Inner"}};
    const std::vector<Group> sorted = computeSort(url, delays, groups, selected, ProxiesSortType::delay);
    EXPECT_EQ(names(sorted[0].all),
        (std::vector<std::string> {"Fast", "Slow", "Nested", "Untested", "Testing", "Failed"}))
        << "the nested Selector sorts by its proxy's delay under its own test URL (30)";

    EXPECT_EQ(computeProxyDelayState(delays, groups, "Nested", selected, url), (DelayState {30, true}));
    EXPECT_EQ(computeProxyDelayState(delays, groups, "Fast", selected, url), (DelayState {5, true}))
        << "any non-empty name counts as resolved through a group";
    // Blanks around the test URL are trimmed before the delays are looked up.
    EXPECT_EQ(
        computeProxyDelayState(delays, groups, "Fast", selected, "  " + url + " "), (DelayState {5, true}));

    // Every non-empty name counts as resolved through a group, so equal delays tie and keep the
    // kernel's order.
    const std::vector<Group> tie {
        makeGroup("Main", GroupType::Selector, {"B", "A", "Sub"}),
        makeGroup("Sub", GroupType::Selector, {"C"}, "C"),
    };
    // Sub has no stored choice, so its current member C supplies the delay. All three members then
    // stand at 10, and neither sort type may move them.
    const DelayMap equal {{url, {{"A", 10}, {"B", 10}, {"C", 10}}}};
    EXPECT_EQ(names(computeSort(url, equal, tie, {}, ProxiesSortType::delay)[0].all),
        (std::vector<std::string> {"B", "A", "Sub"}));
    EXPECT_EQ(names(computeSort(url, equal, tie, {}, ProxiesSortType::none)[0].all),
        (std::vector<std::string> {"B", "A", "Sub"}));
}

TEST(GroupBuilding, ResolutionFollowsSelectionsAndEndsOnACycle)
{
    // Auto has no current member, and Pick has one that disagrees with its stored choice. A and B
    // select each other, so following them without remembering the names met would not end.
    const std::vector<Group> groups {
        makeGroup("Auto", GroupType::URLTest, {"HK", "JP"}, "", "http://auto/"),
        makeGroup("Pick", GroupType::Selector, {"Auto", "JP"}, "JP", "http://pick/"),
        makeGroup("Plain", GroupType::Selector, {"HK"}),
        makeGroup("A", GroupType::Selector, {"B"}, "B", "http://a/"),
        makeGroup("B", GroupType::Selector, {"A"}, "A", "http://b/"),
    };
    const OrderedTextMap selected {{"Auto", "HK"}, {"Pick", "Auto"}};
    struct Row {
        std::string name;
        SelectedProxyState expected;
    };
    // The test URL in a result belongs to the last group followed. Pick leads to Auto and Auto to
    // HK, so the URL is Auto's and not Pick's. From A the path goes to B and back to A, where it
    // stops with the URL of B. Plain has neither a choice nor a URL and yields its own name.
    const std::vector<Row> rows {
        {"", {"", false, std::nullopt}}, {"HK", {"HK", true, std::nullopt}},
        {"Auto", {"HK", true, "http://auto/"}}, // an empty "now" falls back to the stored choice
        {"Pick", {"HK", true, "http://auto/"}}, // the stored choice beats "now" for a Selector
        {"Plain", {"Plain", true, std::nullopt}}, // no choice at all: the group's own name
        {"A", {"A", true, "http://b/"}}, // A -> B -> A ends at the name met again
    };
    for (const Row& row : rows)
        EXPECT_EQ(computeRealSelectedProxyState(row.name, groups, selected), row.expected) << row.name;
    // Starting from a state, the group's own URL replaces the one passed in. With no stored
    // choices, the current member JP is taken.
    EXPECT_EQ(getRealSelectedProxyState({"Pick", false, "http://x/"}, groups, {}),
        (SelectedProxyState {"JP", true, "http://pick/"}));
}

TEST(GroupBuilding, TheTaskBuildsOnAWorkerAndRaisesReadingFailuresHere)
{
    // The members are given as b, A and must come back as A, b, which shows that the sort type
    // travels with the state into the task.
    ComputeGroupsState state = input(
        report({proxy("b"), proxy("A"), group("G", "Selector", {"b", "A"})}, {"G"}), ProxiesSortType::name);
    const std::vector<Group> groups = testkit::awaitTask(toGroupsTask(state));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(names(groups[0].all), (std::vector<std::string> {"A", "b"}));

    // The entry stays under its key "A", so the member is still found and does not just drop out.
    // Reading it then fails, and the exception has to reach the caller that awaits the task.
    state.proxiesData.proxies["A"].erase("name");
    EXPECT_THROW(testkit::awaitTask(toGroupsTask(state)), GroupsBuildError);
}

TEST(GroupBuilding, GlobalModeDebugLineWithAndWithoutGlobal)
{
    // Twelve members exceed the limit of ten names, so the count must say 12 while the list stops
    // at p9.
    std::vector<std::string> many;
    for (int i = 0; i < 12; ++i)
        many.push_back("p" + std::to_string(i));
    ProxiesData data = report({group("GLOBAL", "Selector", many, "p3"), proxy("x")}, {"GLOBAL", "x"});
    EXPECT_EQ(globalModeDebugLine(data),
        std::make_pair(LogLevel::info,
            std::string("[GlobalModeDebug] raw getProxies GLOBAL: type=Selector now=p3 all.count=12 "
                        "all.first10=p0,p1,p2,p3,p4,p5,p6,p7,p8,p9 topLevelAll.first10=GLOBAL,x")));

    // Without these keys the line shows an empty text and a count of 0; it must not throw, since
    // it only serves logging.
    data.proxies["GLOBAL"].erase("now");
    data.proxies["GLOBAL"].erase("all");
    EXPECT_EQ(globalModeDebugLine(data).second,
        "[GlobalModeDebug] raw getProxies GLOBAL: type=Selector now= all.count=0 all.first10= "
        "topLevelAll.first10=GLOBAL,x");

    // Only the entry goes. The top-level list still names GLOBAL, so the two lists in the warning
    // differ, which is what the line makes visible.
    data.proxies.erase("GLOBAL");
    EXPECT_EQ(globalModeDebugLine(data),
        std::make_pair(LogLevel::warning,
            std::string("[GlobalModeDebug] raw getProxies GLOBAL missing: keys.first20=x "
                        "topLevelAll.first10=GLOBAL,x")));
    // An empty report still gives the complete line, with nothing after each label.
    EXPECT_EQ(globalModeDebugLine(ProxiesData {}).second,
        "[GlobalModeDebug] raw getProxies GLOBAL missing: keys.first20= topLevelAll.first10=");
}

} // namespace
} // namespace quenzit::test
