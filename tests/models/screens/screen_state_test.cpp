/*
 * Checks what the screens derive from their state records: which proxy groups and navigation
 * entries are shown, which entry is current and how many profile columns fit. The small builders
 * group() and item() make the input, and helpers reduce a result to names or labels, so a mismatch
 * in content or order shows directly. Two navigation tests read their entries from navigation(),
 * so their expected labels change with that list. The last test covers records holding callbacks,
 * which are equal only when they share the same callback.
 */
#include "models/navigation/more_tools_selector_state.h"
#include "models/navigation/navigation.h"
#include "models/navigation/navigation_items_state.h"
#include "models/navigation/navigation_state.h"
#include "models/proxies/groups_state.h"
#include "models/screens/app_bar_state.h"
#include "models/screens/field.h"
#include "models/screens/profiles_state.h"

#include <gtest/gtest.h>

namespace quenzit {
namespace {

Group group(std::string name, std::vector<std::string> members, std::optional<bool> hidden = {})
{
    Group g;
    g.name = std::move(name);
    // Copies the first member before the loop below moves the strings out; after the loop, front()
    // would be a moved-from string. An empty group gets no selection.
    g.now = members.empty() ? std::nullopt : std::optional<std::string>(members.front());
    g.hidden = hidden;
    for (std::string& member : members)
        g.all.push_back(Proxy {std::move(member), "Shadowsocks", "inner"});
    return g;
}

std::vector<std::string> names(const GroupsState& state)
{
    std::vector<std::string> out;
    for (const Group& g : state.value)
        out.push_back(g.name);
    return out;
}

TEST(GroupsStateTest, CurrentGroupsFollowTheOutboundMode)
{
    // The groups differ in what rule mode looks at: GLOBAL by name, Hidden by its flag and NoFlag
    // by having no flag. Rule mode drops these three, so an unset flag counts like a hidden one,
    // while global mode keeps all five in order.
    const std::vector<Group> groups {group("Proxy", {"HK", "JP"}, false), group("GLOBAL", {"Proxy"}, false),
        group("Hidden", {"US"}, true), group("Auto", {"SG"}, false), group("NoFlag", {"DE"})};
    struct Case {
        Mode mode;
        std::vector<std::string> expected;
    };
    for (const Case& c :
        {Case {Mode::direct, {}}, Case {Mode::global, {"Proxy", "GLOBAL", "Hidden", "Auto", "NoFlag"}},
            Case {Mode::rule, {"Proxy", "Auto"}}}) {
        const GroupsState state = GroupsState::current(groups, c.mode);
        EXPECT_EQ(names(state), c.expected) << enumName(c.mode);
        for (const Group& g : state.value) {
            // group() gave each of these a selection, so an empty value shows that current()
            // removed it.
            EXPECT_FALSE(g.now.has_value()) << g.name;
            for (const Proxy& p : g.all)
                EXPECT_FALSE(p.now.has_value()) << p.name;
        }
    }
}

TEST(GroupsStateTest, SearchKeepsMatchingMembersAndDropsEmptiedGroups)
{
    const GroupsState state {{group("Proxy", {"HK-01", "JP-01", "hk-02"}), group("Other", {"US"})}};
    EXPECT_EQ(state.filtered(""), state);

    // Case is ignored: Hk keeps HK-01 and hk-02 but not JP-01, and Other disappears because its
    // only member US does not match.
    const GroupsState found = state.filtered("Hk");
    ASSERT_EQ(found.value.size(), 1u);
    ASSERT_EQ(found.value[0].all.size(), 2u);
    EXPECT_EQ(found.value[0].all[0].name, "HK-01");
    EXPECT_EQ(found.value[0].all[1].name, "hk-02");
    EXPECT_TRUE(state.filtered("zz").value.empty());
}

NavigationItem item(PageLabel label, std::vector<NavigationItemMode> modes)
{
    NavigationItem entry;
    entry.label = label;
    entry.modes = std::move(modes);
    return entry;
}

TEST(NavigationStateTest, CurrentIndexIsTheLastMatchOrZero)
{
    using M = NavigationItemMode;
    NavigationState state;
    // The label home stands at 0 and 2, and the later index wins. The page logs is absent and
    // gives 0, the same answer as a match on the first entry.
    state.navigationItems = {item(PageLabel::home, {M::mobile}), item(PageLabel::plans, {M::mobile}),
        item(PageLabel::home, {M::mobile}), item(PageLabel::profile, {M::mobile})};
    struct Case {
        PageLabel page;
        int index;
    };
    for (const Case& c : {Case {PageLabel::home, 2}, Case {PageLabel::plans, 1}, Case {PageLabel::profile, 3},
             Case {PageLabel::logs, 0}}) {
        state.pageLabel = c.page;
        EXPECT_EQ(state.currentIndex(), c.index) << enumName(c.page);
    }
    state.navigationItems.clear();
    EXPECT_EQ(state.currentIndex(), 0);
}

TEST(NavigationStateTest, EntriesFollowTheViewWidth)
{
    const NavigationItemsState all {navigation().getOriginalItems()};
    auto labels = [](const NavigationItemsState& state) {
        std::vector<PageLabel> out;
        for (const NavigationItem& entry : state.value)
            out.push_back(entry.label);
        return out;
    };
    using P = PageLabel;
    // 600 is the last width with the short list; 601 already gives the wide one.
    EXPECT_EQ(labels(all.forViewWidth(600)), (std::vector {P::dashboard, P::proxies, P::profiles, P::tools}));
    EXPECT_EQ(labels(all.forViewWidth(601)),
        (std::vector {
            P::dashboard, P::proxies, P::profiles, P::requests, P::connections, P::logs, P::tools}));
}

TEST(MoreToolsSelectorStateTest, ListsMoreEntriesNotAlreadyOnTheDesktopNavigation)
{
    using P = PageLabel;
    const auto items = navigation().getOriginalItems();
    auto labels = [](const MoreToolsSelectorState& state) {
        std::vector<PageLabel> out;
        for (const NavigationItem& entry : state.navigationItems)
            out.push_back(entry.label);
        return out;
    };
    // The desktop navigation already shows requests, connections and logs, so only resources is
    // left; on mobile the bar lacks them and all four are listed.
    EXPECT_EQ(labels(MoreToolsSelectorState::from(items, ViewMode::desktop)), std::vector {P::resources});
    EXPECT_EQ(labels(MoreToolsSelectorState::from(items, ViewMode::mobile)),
        (std::vector {P::requests, P::connections, P::resources, P::logs}));

    using M = NavigationItemMode;
    EXPECT_TRUE(MoreToolsSelectorState::from({item(P::home, {M::mobile, M::desktop})}, ViewMode::mobile)
                    .navigationItems.empty());
}

TEST(ProfilesStateTest, ColumnsPer280Pixels)
{
    struct Case {
        double width;
        int columns;
    };
    // The quotient is rounded down and never falls below 1: 559.9 / 280 is just under 2 and gives
    // 1, 560 gives 2, and 0 and -10 both give 1.
    for (const Case& c : {Case {0, 1}, Case {279, 1}, Case {559.9, 1}, Case {560, 2}, Case {839, 2},
             Case {840, 3}, Case {-10, 1}}) {
        EXPECT_EQ(ProfilesState::columnsFor(c.width), c.columns) << c.width;
    }
}

TEST(ScreenRecordTest, CallbacksCompareByIdentity)
{
    int calls = 0;
    AppBarSearchState search {[&](const std::string&) { ++calls; }, true, std::nullopt};
    const AppBarSearchState copy = search;
    EXPECT_EQ(copy, search) << "a copy holds the same callback";
    copy.onSearch("x");
    EXPECT_EQ(calls, 1);

    const AppBarSearchState rebuilt {[&](const std::string&) { ++calls; }, true, std::nullopt};
    EXPECT_NE(rebuilt, search) << "a new callback is a different one";

    // copy still has no query, so with the callback shared the query is the only difference
    // between the two.
    search.query = "";
    EXPECT_NE((AppBarState {search}), (AppBarState {copy})) << "absent and empty query differ";

    const Field plain {"Name", "", {}};
    EXPECT_FALSE(plain.validator) << "no validator: every text is valid";
}

} // namespace
} // namespace quenzit
