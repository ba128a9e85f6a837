// Start-up seeds and the settings holders with the assembled Config.
#include "providers_fixture.h"

namespace quenzit::test {
namespace {

using SeedsTest = ProvidersTest;

// Holders have different types, but each gives its origin as a plain pointer, so holders and
// overrides can be compared as elements of one kind of vector.
template <class H> const void* origin(const H& holder)
{
    return holder.origin();
}

// Compares the seeds as ordered lists of origins, so a seed that is added, dropped, repeated or
// moved fails here; the values they carry are not looked at. The expected lists must change
// together with the two builders.
TEST(Seeds, ComeInTableOrder)
{
    const std::vector<const void*> runtime {origin(initProvider), origin(backBlockProvider),
        origin(currentPageLabelProvider), origin(packagesProvider), origin(sortNumProvider),
        origin(viewSizeProvider), origin(sideWidthProvider), origin(delayDataSourceProvider),
        origin(groupsProvider), origin(checkIpNumProvider), origin(systemBrightnessProvider),
        origin(runTimeProvider), origin(providersProvider), origin(localIpProvider), origin(requestsProvider),
        origin(versionProvider), origin(logsProvider), origin(trafficsProvider), origin(totalTrafficProvider),
        origin(realTunEnableProvider), origin(systemUiOverlayStyleStateProvider), origin(coreStatusProvider)};
    const std::vector<const void*> settings {origin(appSettingProvider), origin(windowSettingProvider),
        origin(vpnSettingProvider), origin(networkSettingProvider), origin(themeSettingProvider),
        origin(currentProfileIdProvider), origin(davSettingProvider), origin(overrideDnsProvider),
        origin(hotKeyActionsProvider), origin(proxiesStyleSettingProvider), origin(patchClashConfigProvider),
        origin(excludeSSIDsProvider)};
    auto origins = [](const std::vector<Override>& seeds) {
        std::vector<const void*> out;
        for (const Override& seed : seeds) {
            out.push_back(seed.origin());
        }
        return out;
    };
    EXPECT_EQ(origins(buildAppStateOverrides(AppState::initial(10, Brightness::dark))), runtime);
    EXPECT_EQ(origins(buildConfigOverrides(Config {})), settings);
}

TEST_F(SeedsTest, SeedsReplaceTheHoldersOwnDefaults)
{
    // The bounds tell seeded lists from the holders' own: 1000, 1000 and 30 with the seeds, 0
    // without them. The core status differs too, connecting against disconnected.
    struct Case {
        bool seeded;
        CoreStatus status;
        int logBound;
        int requestBound;
        int trafficBound;
    };
    for (const Case& c : {Case {true, CoreStatus::connecting, 1000, 1000, 30},
             Case {false, CoreStatus::disconnected, 0, 0, 0}}) {
        start({}, {}, c.seeded);
        EXPECT_EQ(read(coreStatusProvider), c.status) << c.seeded;
        EXPECT_EQ(read(logsProvider)->maxLength(), c.logBound) << c.seeded;
        EXPECT_EQ(read(requestsProvider)->maxLength(), c.requestBound) << c.seeded;
        EXPECT_EQ(read(trafficsProvider)->maxLength(), c.trafficBound) << c.seeded;
    }
}

TEST(Seeds, StartFromTheStatesVeryLists)
{
    const AppState state = AppState::initial(11, Brightness::dark);
    ProviderContainer container(buildAppStateOverrides(state), [](auto) {});
    // Identity is compared, not content: a container holding copies of the state's lists would
    // have equal ones and still fail.
    EXPECT_TRUE(container.read(logsProvider).isSameAs(Shared<FixedList<Log>>::adopt(state.logs)));
    EXPECT_TRUE(
        container.read(requestsProvider).isSameAs(Shared<FixedList<TrackerInfo>>::adopt(state.requests)));
    EXPECT_TRUE(container.read(trafficsProvider).isSameAs(Shared<FixedList<Traffic>>::adopt(state.traffics)));
    EXPECT_EQ(container.read(versionProvider), 11);
    EXPECT_EQ(container.read(systemBrightnessProvider), Brightness::dark);
    // Adding publishes a copy; the state's list stays empty.
    container.notifier(logsProvider)->add(Log {LogLevel::info, "x", ""});
    EXPECT_TRUE(state.logs->empty());
}

TEST_F(SeedsTest, NullSettingsSeedNull)
{
    // The first start fills both optional settings and shows that the holders take them from the
    // Config. Only then does nullopt after the second start prove that an empty setting is seeded
    // as empty.
    Config config;
    config.currentProfileId = 1;
    config.davProps = DAVProps {};
    start(config);
    EXPECT_EQ(read(currentProfileIdProvider), 1);
    EXPECT_TRUE(read(davSettingProvider).has_value());

    start(Config {});
    EXPECT_EQ(read(currentProfileIdProvider), std::nullopt);
    EXPECT_EQ(read(davSettingProvider), std::nullopt);
}

TEST_F(SeedsTest, ADroppedSettingsHolderRestartsFromItsSeed)
{
    // Both seeds are the opposite of what is written later (systemProxy false, then true;
    // overrideDns true, then false), so a leftover value cannot pass for the seed.
    Config config;
    config.overrideDns = true;
    config.networkProps.systemProxy = false;
    start(config);
    {
        // Keeps the holder alive to the end of this block, so the read there still sees the
        // written value. The overrideDns holder gets no such listener.
        auto held = container->listen(networkSettingProvider, [](auto, auto) {});
        notifier(networkSettingProvider)->update([](NetworkProps p) {
            p.systemProxy = true;
            return p;
        });
        notifier(overrideDnsProvider)->setState(false);
        EXPECT_TRUE(read(networkSettingProvider).systemProxy);
    }
    // The drop waits for the loop, after `held` has ended. exists() has to be asked before the
    // read below, because reading makes the holder again.
    loop.run();
    EXPECT_FALSE(container->exists(networkSettingProvider));
    EXPECT_FALSE(read(networkSettingProvider).systemProxy);
    EXPECT_TRUE(read(overrideDnsProvider));
}

// Fills legacy and current fields alike in the loaded Config, then listens to the Config assembled
// from the holders, so `heard` counts only what changes after start-up.
class ConfigTest : public ProvidersTest {
protected:
    void SetUp() override
    {
        Config loaded;
        loaded.scripts = {Script {7, "old", {}}};
        loaded.rules = {Rule::parse("DOMAIN,example.com,DIRECT", 9)};
        loaded.ipv6Migrated = true;
        loaded.hotKeyActions = {HotKeyAction {HotAction::start, 4, {KeyboardModifier::alt}}};
        loaded.windowProps = {800, 600, 10, 20};
        start(loaded);
        subscription = container->listen(configProvider, heard.callback());
    }

    // Stands before the subscription and so is destroyed after it: the callback records into this
    // object.
    Heard<Config> heard;
    Subscription subscription;
};

TEST_F(ConfigTest, LegacyListsAndTheIpv6MarkerNeverComeBack)
{
    const Config config = read(configProvider);
    EXPECT_TRUE(config.scripts.empty());
    EXPECT_TRUE(config.rules.empty());
    EXPECT_FALSE(config.ipv6Migrated);
    // These two fields do come through, which shows that the loaded Config reached the holders and
    // that the empty lists above are left out on purpose.
    EXPECT_EQ(config.hotKeyActions.size(), 1u);
    EXPECT_EQ(config.windowProps.width, 800);
}

TEST_F(ConfigTest, OnlyARealChangeGivesANewConfig)
{
    notifier(appSettingProvider)->update([](AppSettingProps p) { return p; });
    // The copied vector has the same colours in new storage, so a comparison by address would
    // wrongly count as a change.
    notifier(themeSettingProvider)->update([](ThemeProps p) {
        p.primaryColors = std::vector<std::int64_t>(p.primaryColors);
        return p;
    });
    EXPECT_TRUE(heard.calls.empty());

    notifier(windowSettingProvider)->update([](WindowProps p) {
        p.left = 40;
        return p;
    });
    ASSERT_EQ(heard.calls.size(), 1u);
    EXPECT_EQ(heard.calls[0].second.windowProps.left, 40);
    EXPECT_EQ(heard.calls[0].first->windowProps.left, 20);
}

TEST_F(ConfigTest, AnEqualNewHotKeyListTellsItsHolderButNotTheConfig)
{
    Heard<Shared<std::vector<HotKeyAction>>> hotKeys;
    auto held = container->listen(hotKeyActionsProvider, hotKeys.callback());
    const auto current = read(hotKeyActionsProvider);
    // Wraps equal contents in a new Shared. The holder goes by identity and tells its listener
    // once; the Config compares contents and stays silent.
    notifier(hotKeyActionsProvider)->setState(Shared(current.get()));
    EXPECT_EQ(hotKeys.calls.size(), 1u);
    EXPECT_TRUE(heard.calls.empty());
}

} // namespace
} // namespace quenzit::test
