// The derived proxy, profile, run and tray state: what each holder shows and which changes reach
// which holder.
#include "providers_fixture.h"
#include "run_phase_access.h"

#include "providers/kernel_state_holders.h"
#include "providers/profile_state_holders.h"
#include "providers/profiles_holders.h"
#include "providers/proxy_state_holders.h"
#include "providers/run_state_holders.h"

#include <cmath>
#include <limits>

namespace quenzit::test {
namespace {

// Starts each fixture test from the same five kernel groups and two profiles, changes one source
// through its notifier and reads what the derived holders then show. hear() records the calls to a
// holder, so a test can prove that a change arrives at one reader and leaves another alone. Many
// results turn on two sources for a group's member, the choice stored in the profile's selectedMap
// and the kernel's now, and on which of them wins. The run test sets the phase through
// RunPhaseTestAccess and compares the readers that depend on it.
constexpr std::int64_t kCurrentId = 7340032123456789012; // beyond what a double holds exactly

// hidden has three cases that matter: false shows the group in rule mode, while true and absent
// both leave it out. Each member gets the type Shadowsocks, even one that names a group, so
// whether a member is a group has to be found by its name in the group list.
Group kernelGroup(std::string name, GroupType type, std::vector<std::string> members, std::string now = {},
    std::optional<bool> hidden = false, std::optional<std::string> testUrl = std::nullopt)
{
    Group g;
    g.name = std::move(name);
    g.type = type;
    g.now = std::move(now);
    g.hidden = hidden;
    g.testUrl = std::move(testUrl);
    for (std::string& member : members)
        g.all.push_back(Proxy {std::move(member), "Shadowsocks", std::nullopt});
    return g;
}

// selected pairs a group with the member stored for it: {Proxy, HK} means that HK is chosen in
// Proxy.
Profile profile(std::int64_t id, OrderedTextMap selected = {}, std::optional<std::string> currentGroup = {})
{
    Profile p;
    p.id = id;
    p.label = "p" + std::to_string(id);
    p.selectedMap = std::move(selected);
    p.currentGroupName = std::move(currentGroup);
    return p;
}

std::vector<std::string> names(const std::vector<Group>& groups)
{
    std::vector<std::string> out;
    for (const Group& g : groups)
        out.push_back(g.name);
    return out;
}

class DerivedState : public ProvidersTest {
protected:
    void SetUp() override
    {
        Config config;
        config.currentProfileId = kCurrentId;
        config.patchClashConfig.mode = Mode::rule;
        // Both profiles store a choice for Proxy, HK in the current one and JP in the other. The
        // kernel reports JP too, so a result of JP means that the wrong profile was read or that
        // the kernel's member beat the stored one.
        start(config,
            {profilesProvider.overrideWithValue(Shared<std::vector<Profile>>({
                profile(kCurrentId, {{"Proxy", "HK"}}, "Proxy"),
                profile(2, {{"Proxy", "JP"}}),
            }))});
        // Tests reach into this list by position, Auto being at 2, so the order has to stay.
        // Hidden and NoFlag differ only in the flag, true against absent, and Auto alone has a
        // test URL of its own.
        setGroups({
            kernelGroup("GLOBAL", GroupType::Selector, {"Proxy", "HK", "JP"}, "Proxy"),
            kernelGroup("Proxy", GroupType::Selector, {"HK", "JP", "Auto"}, "JP"),
            kernelGroup("Auto", GroupType::URLTest, {"HK", "jp-hk"}, "", false, "http://auto/"),
            kernelGroup("Hidden", GroupType::Selector, {"HK"}, "", true),
            kernelGroup("NoFlag", GroupType::Selector, {"HK"}, "", std::nullopt),
        });
    }

    // Replaces the whole list even for a change in one group, so the holders must find out by
    // comparing what has changed for them.
    void setGroups(std::vector<Group> groups)
    {
        notifier(groupsProvider)->setState(Shared(std::move(groups)));
    }
    void setMode(Mode mode)
    {
        notifier(patchClashConfigProvider)->update([mode](PatchClashConfig c) {
            c.mode = mode;
            return c;
        });
    }
    void setProfiles(std::vector<Profile> profiles)
    {
        notifier(profilesProvider)->setState(Shared(std::move(profiles)));
    }
    // The reference has to survive later calls. The object lives on the heap and keep owns it, so
    // a growing vector does not move it while the callback and the test still use it.
    template <class H> Heard<StateOf<H>>& hear(const H& holder)
    {
        auto heard = std::make_shared<Heard<StateOf<H>>>();
        subscriptions.push_back(container->listen(holder, heard->callback()));
        keep.push_back(heard);
        return *heard;
    }

    std::vector<Subscription> subscriptions;
    // The void pointers still delete the right type, so recorders of different state types fit
    // into one vector.
    std::vector<std::shared_ptr<void>> keep;
};

TEST_F(DerivedState, ModesListGroupsAndTheTrayFollows)
{
    EXPECT_EQ(names(read(currentGroupsStateProvider).value), (std::vector<std::string> {"Proxy", "Auto"}))
        << "rule: visible groups only, an absent hidden flag hides, no GLOBAL";
    // The kernel reports JP for Proxy, yet the listed group carries no selection. That is why a
    // new kernel selection cannot count as a change of this state in the test after this one.
    for (const Group& g : read(currentGroupsStateProvider).value)
        EXPECT_FALSE(g.now.has_value() && !g.now->empty()) << g.name;

    setMode(Mode::global);
    // Global mode ignores the hidden flag and lists all five, GLOBAL included.
    EXPECT_EQ(names(read(currentGroupsStateProvider).value),
        (std::vector<std::string> {"GLOBAL", "Proxy", "Auto", "Hidden", "NoFlag"}));

    setMode(Mode::direct);
    EXPECT_TRUE(read(currentGroupsStateProvider).value.empty());
    // Even a search that would match members finds nothing, because direct mode leaves no groups
    // to search.
    EXPECT_TRUE(read(filterGroupsStateProvider("hk")).value.empty());
    EXPECT_TRUE(read(proxiesListStateProvider).groups.empty());
    EXPECT_TRUE(read(proxiesTabStateProvider).groups.empty());
    EXPECT_TRUE(read(trayStateProvider).groups.empty());
}

TEST_F(DerivedState, ASelectionReportChangesOnlyThatGroupsSelectedName)
{
    auto& groups = hear(currentGroupsStateProvider);
    auto& controller = hear(proxiesTabControllerStateProvider);
    auto& tray = hear(trayStateProvider);
    auto& autoName = hear(selectedProxyNameProvider("Auto"));
    auto& proxyName = hear(selectedProxyNameProvider("Proxy"));
    EXPECT_EQ(read(selectedProxyNameProvider("Auto")), "") << "URLTest with empty now and no stored choice";

    auto next = *read(groupsProvider);
    next[2].now = "jp-hk"; // the kernel picked another member of Auto
    setGroups(next);

    // Only the selected name of Auto differs after the report, going from empty to jp-hk. Proxy
    // keeps its stored HK and stays silent.
    EXPECT_TRUE(groups.calls.empty());
    EXPECT_TRUE(controller.calls.empty());
    EXPECT_TRUE(tray.calls.empty()) << "a kernel-reported member alone leaves the tray";
    ASSERT_EQ(autoName.calls.size(), 1u);
    EXPECT_EQ(autoName.calls[0].second, "jp-hk");
    EXPECT_TRUE(proxyName.calls.empty());

    // A stored choice changes the tray's selected map.
    auto profiles = *read(profilesProvider);
    profiles[0].selectedMap.set("Auto", "HK");
    setProfiles(profiles);
    // The count covers the whole test, so this single call is the profile edit and the kernel's
    // report added none.
    ASSERT_EQ(tray.calls.size(), 1u);
    EXPECT_EQ(*tray.calls[0].second.selectedMap.find("Auto"), "HK");
}

TEST_F(DerivedState, ANewDelayRebuildsOnlyItsEntry)
{
    auto& hk = hear(delayProvider({"HK", std::nullopt}));
    auto& jp = hear(delayProvider({"JP", std::nullopt}));
    EXPECT_EQ(read(delayProvider({"HK", std::nullopt})), std::nullopt);

    // Without a URL of its own the holder looks under the app's test URL, so the delay has to be
    // filed under exactly that one to be found.
    const std::string url = read(appSettingProvider).testUrl;
    notifier(delayDataSourceProvider)->setDelay(Delay {"HK", url, 120});
    ASSERT_EQ(hk.calls.size(), 1u);
    EXPECT_EQ(hk.calls[0].second, 120);
    EXPECT_TRUE(jp.calls.empty());

    // Both numbers must come through unchanged. Neither may be mistaken for a delay that has not
    // been measured, which reads as nullopt.
    for (std::int64_t passed : {-1, 0}) {
        notifier(delayDataSourceProvider)->setDelay(Delay {"JP", url, passed});
        EXPECT_EQ(read(delayProvider({"JP", std::nullopt})), passed);
    }
}

TEST_F(DerivedState, DelayUsesTheInnermostGroupsUrlAndTheInstalledAdjustment)
{
    // HK gets a different delay under each URL, so the number tells which URL was used: 400 for
    // that of Auto, 900 for the caller's.
    notifier(delayDataSourceProvider)->setDelay(Delay {"HK", "http://auto/", 400});
    notifier(delayDataSourceProvider)->setDelay(Delay {"HK", "http://given/", 900});
    auto profiles = *read(profilesProvider);
    // Proxy now leads to Auto and Auto to HK. The resolution passes through both groups, ends at
    // HK and takes along the test URL of Auto.
    profiles[0].selectedMap.set("Proxy", "Auto");
    profiles[0].selectedMap.set("Auto", "HK");
    setProfiles(profiles);
    EXPECT_EQ(
        read(realSelectedProxyStateProvider("Proxy")), (SelectedProxyState {"HK", true, "http://auto/"}));
    EXPECT_EQ(read(delayProvider({"Proxy", "http://given/"})), 400) << "Auto's URL beats the caller's";
    // HK is asked for directly and passes through no group, so here the caller's URL counts.
    EXPECT_EQ(read(delayProvider({"HK", "http://given/"})), 900);

    std::vector<std::string> seen;
    // The function receives the measured delay with the resolved name and URL, and what it returns
    // is what readers see: 400 becomes 200.
    installDisplayedDelay(
        [&seen](std::optional<std::int64_t> measured, std::string_view name, std::string_view url) {
            seen.push_back(std::string(name) + "@" + std::string(url));
            return measured ? std::optional<std::int64_t>(*measured / 2) : std::nullopt;
        });
    EXPECT_EQ(read(delayProvider({"Proxy", std::nullopt})), 200);
    // One call, with HK and not Proxy, shows that the adjustment comes after the resolution.
    EXPECT_EQ(seen, (std::vector<std::string> {"HK@http://auto/"}));
    // The installed function refers to the local vector seen and is not tied to the container. It
    // has to be replaced before the test ends, or a later read would write into a vector that is
    // gone.
    installDisplayedDelay({});
}

TEST_F(DerivedState, SelectedNamesTestUrlsAndDescriptions)
{
    auto profiles = *read(profilesProvider);
    // Gone is stored in the profile but is no kernel group. The selected name needs the group and
    // has no answer, while proxyNameProvider reads the stored choice as it is.
    profiles[0].selectedMap.set("Gone", "HK");
    setProfiles(profiles);
    EXPECT_EQ(read(selectedProxyNameProvider("Gone")), std::nullopt) << "the kernel lacks the group";
    EXPECT_EQ(read(proxyNameProvider("Gone")), "HK");
    EXPECT_EQ(read(selectedProxyNameProvider("Proxy")), "HK") << "the stored choice beats now for a Selector";

    notifier(appSettingProvider)->update([](AppSettingProps p) {
        p.testUrl = "   ";
        return p;
    });
    // A blank URL counts as none and falls back to the app's, which is blank here too, so the
    // result is empty. A real URL only loses the blanks around it.
    EXPECT_EQ(read(realTestUrlProvider(std::nullopt)), "");
    EXPECT_EQ(read(realTestUrlProvider(" \t")), "");
    EXPECT_EQ(read(realTestUrlProvider(" http://x/ ")), "http://x/");

    profiles[0].selectedMap.set("Proxy", "Auto");
    profiles[0].selectedMap.set("Auto", "");
    setProfiles(profiles);
    // Proxy follows its stored choice to Auto, whose choice is empty: the resolution stops there.
    struct Row {
        Proxy proxy;
        std::string expected;
    };
    // The brackets hold the end of the chain of choices: Proxy leads to Auto, and Auto stays at
    // itself. A name that is not a group shows its bare type, even when that type is Selector.
    const std::vector<Row> rows {
        {{"Proxy", "Selector", {}}, "Selector(Auto)"},
        {{"Auto", "URLTest", {}}, "URLTest(Auto)"},
        {{"Lost", "Selector", {}}, "Selector"}, // not a group of the kernel's list
        {{"HK", "Shadowsocks", {}}, "Shadowsocks"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(read(proxyDescProvider(row.proxy)), row.expected) << row.proxy.name;
    // An empty name is shown as a star, so the brackets do not stand empty.
    EXPECT_EQ(proxyDescription("Selector", true, ""), "Selector(*)");
}

TEST_F(DerivedState, SearchMatchesMemberNamesInAnyCaseUntrimmed)
{
    // In rule mode Hidden and NoFlag would be gone before the search; global mode brings them in,
    // and all five groups have a member with hk in its name.
    setMode(Mode::global);
    const GroupsState found = read(filterGroupsStateProvider("HK"));
    EXPECT_EQ(names(found.value), (std::vector<std::string> {"GLOBAL", "Proxy", "Auto", "Hidden", "NoFlag"}));
    // Both members of Auto have to stay: HK as typed, and jp-hk because a match may lie inside the
    // name and in another case.
    ASSERT_EQ(found.value[2].all.size(), 2u);
    EXPECT_EQ(found.value[2].all[1].name, "jp-hk");
    EXPECT_TRUE(read(filterGroupsStateProvider("proxy")).value.size() == 1u) << "only GLOBAL's member Proxy";
    EXPECT_TRUE(read(filterGroupsStateProvider(" hk")).value.empty()) << "blanks are not trimmed";
}

TEST(ProxiesColumns, WidthsAndLayouts)
{
    struct Row {
        double width;
        ProxiesLayout layout;
        int expected;
    };
    // Widths that are not finite are treated like 0 and get the smallest count of their layout, so
    // infinity gives 2 columns and not a huge number.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The standard rows fit one column for each started 250 of width: 501 and 750 give 3, 750.5
    // gives 4. Small and negative widths stop at 2, from which loose takes one away and to which
    // tight adds one.
    const std::vector<Row> rows {
        {0, ProxiesLayout::standard, 2},
        {0, ProxiesLayout::loose, 1},
        {0, ProxiesLayout::tight, 3},
        {501, ProxiesLayout::standard, 3},
        {750, ProxiesLayout::standard, 3},
        {750.5, ProxiesLayout::standard, 4},
        {-300, ProxiesLayout::standard, 2},
        {nan, ProxiesLayout::tight, 3},
        {inf, ProxiesLayout::standard, 2},
        {-inf, ProxiesLayout::loose, 1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(proxiesColumnsFor(row.width, row.layout), row.expected)
            << row.width << " " << enumName(row.layout);
    // Converting a double beyond the range of int is undefined in C++, so the size has to be
    // limited before the conversion. A result above 2 also tells this case from infinity, which
    // falls back to the smallest count.
    EXPECT_GT(proxiesColumnsFor(1e300, ProxiesLayout::standard), 2) << "a huge width stays inside int";
}

TEST_F(DerivedState, ProfileHolders)
{
    auto& current = hear(currentProfileProvider);
    auto profiles = *read(profilesProvider);
    profiles[1].label = "renamed";
    setProfiles(profiles);
    EXPECT_TRUE(current.calls.empty()) << "editing another profile";
    EXPECT_EQ(read(profileProvider(2))->label, "renamed");
    EXPECT_EQ(read(currentProfileProvider)->id, kCurrentId);
    EXPECT_EQ(read(proxiesTabStateProvider).currentGroupName, "Proxy");

    profiles[0].label = "edited";
    setProfiles(profiles);
    // The count runs from the start of the test, so the rename of profile 2 added nothing and this
    // edit is the first call.
    EXPECT_EQ(current.calls.size(), 1u);

    // No id and an id without a profile must read alike. The second is just one above the current
    // id, and as doubles the two would be equal, so an id that went through a double would wrongly
    // find the current profile.
    for (std::optional<std::int64_t> id :
        {std::optional<std::int64_t>(), std::optional<std::int64_t>(kCurrentId + 1)}) {
        notifier(currentProfileIdProvider)->setState(id);
        EXPECT_EQ(read(currentProfileProvider), std::nullopt);
        EXPECT_EQ(read(profileProvider(id)), std::nullopt);
        EXPECT_TRUE(read(selectedMapProvider).empty());
        EXPECT_TRUE(read(unfoldSetProvider)->empty());
        EXPECT_EQ(read(proxiesTabStateProvider).currentGroupName, std::nullopt);
    }

    // The widths sit on both sides of each step: one column per full 280, so 560 gives two and 840
    // three, and one less than either gives a column fewer.
    for (auto [width, columns] :
        std::vector<std::pair<double, int>> {{559, 1}, {560, 2}, {839, 2}, {840, 3}}) {
        // Columns are counted from the space beside the side bar, so its width is added to make
        // that space exactly the width under test.
        notifier(viewSizeProvider)->setState(ViewSize {width + read(sideWidthProvider), 600});
        EXPECT_EQ(read(profilesStateProvider).columns, columns) << width;
    }
    // The list does not depend on the current id, which by now matches neither profile.
    EXPECT_EQ(read(profilesStateProvider).profiles.size(), 2u);
}

TEST_F(DerivedState, EditorHoldersLiveOnlyInTheirScope)
{
    try {
        read(proxyGroupProvider);
        ADD_FAILURE() << "no scope";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Initialization proxyGroupProvider error");
    }
    try {
        read(ruleProvider);
        ADD_FAILURE() << "no scope";
    } catch (const std::exception& error) {
        // The name in this message begins with a capital letter, unlike the one above, so it is
        // not simply the variable's name. The whole text is compared, so changing either message
        // breaks the test.
        EXPECT_STREQ(error.what(), "Initialization RuleProvider error");
    }

    auto adding = openProxyGroupEditor(*container, std::nullopt);
    const ProxyGroup fresh = adding->container().read(proxyGroupProvider);
    EXPECT_EQ(fresh.id, -1);
    EXPECT_EQ(fresh.name, "");
    EXPECT_EQ(fresh.type, GroupType::Selector);
    // The edit goes to the container of the editor's scope, and the read after it must use that
    // same container to see the new name.
    adding->container().notifier(proxyGroupProvider)->update([](ProxyGroup g) {
        g.name = "Mine";
        return g;
    });
    EXPECT_EQ(adding->container().read(proxyGroupProvider).name, "Mine");
    EXPECT_EQ(read(currentProfileProvider)->id, kCurrentId) << "the scope reaches the root's holders";
    EXPECT_TRUE(adding->registry().names().contains("proxyGroupProvider"));
    // Destroying the editor ends its scope. The root must throw again afterwards, which shows that
    // the draft did not leak into it.
    adding.reset();
    EXPECT_THROW(read(proxyGroupProvider), std::exception);

    Rule edited = Rule::init();
    edited.content = "example.com";
    auto editing = openRuleEditor(*container, edited);
    EXPECT_EQ(editing->container().read(ruleProvider), edited);
    // The editor is a temporary that lives until the comparison is done, so its container is still
    // there during the read. With no rule given it starts from Rule::init().
    EXPECT_EQ(openRuleEditor(*container, std::nullopt)->container().read(ruleProvider), Rule::init());
}

// Every reader of a run decides from its phase alone: started for the toggle and the tray's menu,
// connected for the tray's icon, routed for the system proxy.
TEST_F(DerivedState, RunAndTrayState)
{
    struct Case {
        RunPhase phase;
        bool started;
        bool connected;
        bool routed;
    };
    // The last two rows keep connected and routed apart: a paused run is connected but not routed,
    // a reconnecting one routed but not connected. Neither can be derived from the other.
    const Case cases[] = {
        {RunPhase::stopped, false, false, false},
        // The profile still applies, or the kernel comes up: nothing listens yet.
        {RunPhase::starting, true, false, false},
        {RunPhase::connected, true, true, true},
        // On a trusted Wi-Fi network: shown as the connection it is, routed nowhere.
        {RunPhase::paused, true, true, false},
        // The kernel restarts under a connection: traffic stays on the proxy until it listens.
        {RunPhase::reconnecting, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(enumName(c.phase)));
        RunPhaseTestAccess::set(*container, c.phase);
        EXPECT_EQ(read(isStartProvider), c.started);
        EXPECT_EQ(read(trayStateProvider).isStart, c.started);
        EXPECT_EQ(read(isConnectedProvider), c.connected);
        EXPECT_EQ(read(trayStateProvider).connected, c.connected);
        EXPECT_EQ(read(isRoutedProvider), c.routed);
        // This isStart follows routed, although the tray's field of the same name follows started.
        // In the paused phase the tray reads true and the system proxy false.
        EXPECT_EQ(read(proxyStateProvider).isStart, c.routed);
        // Flipped and not set to a fixed value, so each round makes a real change whatever the
        // round before left behind.
        notifier(configLoadedProvider)->setState(!read(configLoadedProvider));
        EXPECT_EQ(read(isConnectedProvider), c.connected) << "the kernel's configuration alone says nothing";
    }
    // The move table: a run goes through starting, and only a connection is carried or paused.
    EXPECT_TRUE(isRunPhaseMove(RunPhase::stopped, RunPhase::starting));
    EXPECT_FALSE(isRunPhaseMove(RunPhase::stopped, RunPhase::connected));
    EXPECT_FALSE(isRunPhaseMove(RunPhase::starting, RunPhase::reconnecting));
    EXPECT_TRUE(isRunPhaseMove(RunPhase::connected, RunPhase::reconnecting));
    EXPECT_TRUE(isRunPhaseMove(RunPhase::paused, RunPhase::starting));
    for (const RunPhase from :
        {RunPhase::starting, RunPhase::connected, RunPhase::paused, RunPhase::reconnecting})
        EXPECT_TRUE(isRunPhaseMove(from, RunPhase::stopped)) << enumName(from);

    notifier(excludeSSIDsProvider)->setState(Shared(std::vector<std::string> {"Home"}));
    // Set before the listeners below are added, so their counts hold only what happens from there
    // on.
    RunPhaseTestAccess::set(*container, RunPhase::connected);
    auto& proxy = hear(proxyStateProvider);
    auto& tray = hear(trayStateProvider);
    EXPECT_TRUE(read(proxyStateProvider).isStart);

    // The pause flag alone moves nothing: the run pauses through its phase, which the pause's
    // reaction moves.
    notifier(currentSSIDProvider)->setState(std::string("Home"));
    EXPECT_TRUE(read(suspendProvider));
    EXPECT_TRUE(read(proxyStateProvider).isStart);
    RunPhaseTestAccess::set(*container, RunPhase::paused);
    EXPECT_TRUE(read(trayStateProvider).isStart);
    EXPECT_FALSE(read(proxyStateProvider).isStart);
    RunPhaseTestAccess::set(*container, RunPhase::connected);
    EXPECT_TRUE(read(proxyStateProvider).isStart);
    EXPECT_EQ(proxy.calls.size(), 2u) << "paused, then back";
    EXPECT_TRUE(tray.calls.empty()) << "the tray shows a paused run as the connection it is";

    // Neither value suspends: home differs from the excluded Home in its letter case, and without
    // a network there is no name to match.
    for (std::optional<std::string> ssid :
        {std::optional<std::string>("home"), std::optional<std::string>()}) {
        notifier(currentSSIDProvider)->setState(ssid);
        EXPECT_FALSE(read(suspendProvider)) << ssid.value_or("no Wi-Fi");
    }

    notifier(themeSettingProvider)->update([](ThemeProps p) {
        p.themeMode = ThemeMode::dark;
        return p;
    });
    EXPECT_TRUE(tray.calls.empty()) << "the theme mode is not the tray's";
    // The tray takes its brightness from the system and not from the app's theme. This is also its
    // first call since it was listened to, so the pause and the theme change added none.
    notifier(systemBrightnessProvider)->setState(Brightness::dark);
    ASSERT_EQ(tray.calls.size(), 1u);
    EXPECT_EQ(tray.calls[0].second.brightness, Brightness::dark);

    RunPhaseTestAccess::set(*container, RunPhase::stopped);
    EXPECT_FALSE(read(isStartProvider));
    EXPECT_FALSE(read(trayStateProvider).isStart);
}

} // namespace
} // namespace quenzit::test
