// The process-wide state: values set once, the platform's colours and the user agent.
#include "providers/global_state.h"

#include "providers/seeds.h"
#include "providers/settings_holders.h"

#include <gtest/gtest.h>

namespace quenzit {
namespace {

// Exercises GlobalState on a fresh instance per test, whose log callback appends to `lines`. Tests
// feed it a hash, package info, platform colours or user agents, then read the outcome back from
// the state or through its provider container. The container can be created only once per
// instance, so a test picks its config overrides up front and makes later changes through a
// provider's notifier.
class GlobalStateTest : public ::testing::Test {
protected:
    GlobalState& withContainer(std::optional<std::string> manual)
    {
        Config config;
        config.patchClashConfig.globalUa = std::move(manual);
        global.createContainer({}, buildConfigOverrides(config), {}, [](auto) {});
        return global;
    }

    // Declared before `global`, whose callback writes here, so it is built first and destroyed
    // last.
    std::vector<std::string> lines;
    GlobalState global {[this](const std::string& line) { lines.push_back(line); }};
};

TEST_F(GlobalStateTest, SetOnceValuesRefuseASecondAssignment)
{
    EXPECT_THROW(global.coreSHA256(), StateError);
    global.setCoreSHA256(std::string(64, 'a'));
    EXPECT_THROW(global.setCoreSHA256(std::string(64, 'b')), StateError);
    EXPECT_EQ(global.coreSHA256(), std::string(64, 'a'));

    global.setPackageInfo({"Quenzit", "id", "1.2.3", "4"});
    EXPECT_THROW(global.setPackageInfo({"Quenzit", "id", "9.9.9", "9"}), StateError);
    EXPECT_EQ(global.packageInfo().version, "1.2.3");

    EXPECT_FALSE(global.hasContainer());
    global.createContainer({}, {}, {}, [](auto) {});
    EXPECT_THROW(global.createContainer({}, {}, {}, [](auto) {}), StateError);
}

TEST_F(GlobalStateTest, StartsWithItsFlagsAndTheDefaultAccent)
{
    EXPECT_TRUE(global.needInitialStatus);
    EXPECT_FALSE(global.isAttached);
    EXPECT_EQ(global.accentColor, 0xFF03A9F4u);
    EXPECT_FALSE(global.corePalette.has_value());
}

TEST_F(GlobalStateTest, PlatformColoursFallBackWhenAbsentOrFailing)
{
    StandInStartupPlatform platform;
    const CorePalette palette {{120, 30}, {120, 10}, {180, 20}, {120, 4}, {120, 8}};
    platform.palette = palette;
    platform.accent = 0xFF123456;
    global.initDynamicColor(platform);
    EXPECT_EQ(global.corePalette, palette);
    EXPECT_EQ(global.accentColor, 0xFF123456u);

    // The accent read by the previous call must not linger: an absent one brings the default back.
    platform.accent.reset();
    global.initDynamicColor(platform);
    EXPECT_EQ(global.accentColor, 0xFF03A9F4u);

    platform.accent = 0xFF123456;
    // The accent is present again, so the default seen below can come only from the failure, which
    // also clears the palette stored earlier.
    platform.failColorQueries = true;
    global.initDynamicColor(platform);
    EXPECT_FALSE(global.corePalette.has_value());
    EXPECT_EQ(global.accentColor, 0xFF03A9F4u);

    // The container carries what was read.
    platform.failColorQueries = false;
    // The failed read left the defaults behind, so the colours are read again before the container
    // is created.
    global.initDynamicColor(platform);
    global.createContainer({}, {}, {}, [](auto) {});
    EXPECT_EQ(global.container().read(platformColorsProvider), (PlatformColors {palette, 0xFF123456}));
}

TEST_F(GlobalStateTest, UserAgentPrefersManualThenRemoteThenTheAppsOwn)
{
    global.setPackageInfo({"Quenzit", "id", "1.2.3", "4"});
    const std::string appDefault = "Quenzit/v1.2.3 clash-verge Platform/windows";
    EXPECT_EQ(packageUserAgent(global.packageInfo()), appDefault);

    struct Case {
        const char* name;
        std::optional<std::string> manual;
        std::optional<std::string> remote;
        std::string effective;
    };
    // Values are trimmed, and one that is blank after trimming counts as absent: " curl/8 " gives
    // "curl/8", while "   " passes on to "remote/1".
    const std::vector<Case> cases {
        {"manual", " curl/8 ", "remote/1", "curl/8"},
        {"blank manual", "   ", "remote/1", "remote/1"},
        {"neither", std::nullopt, std::nullopt, appDefault},
        {"blank remote", std::nullopt, " ", appDefault},
    };
    // Created once outside the loop, as a second creation would throw; each case then changes the
    // manual value through the notifier.
    withContainer(std::nullopt);
    for (const Case& c : cases) {
        global.container().notifier(patchClashConfigProvider)->update([&](PatchClashConfig p) {
            p.globalUa = c.manual;
            return p;
        });
        global.setRemoteUserAgentSource([&] { return c.remote; });
        EXPECT_EQ(global.ua(), c.effective) << c.name;
    }
    // Each ua() call logs one line, and the indexing below relies on that count.
    ASSERT_EQ(lines.size(), cases.size());
    // The log keeps the manual value untrimmed beside the trimmed effective one.
    EXPECT_EQ(lines[0],
        R"([UA] effective="curl/8" manual=" curl/8 " ossDefault="remote/1" appDefault="Quenzit/v1.2.3 clash-verge Platform/windows")");
    EXPECT_EQ(lines[2],
        R"([UA] effective="Quenzit/v1.2.3 clash-verge Platform/windows" manual="<null>" ossDefault="<null>" appDefault="Quenzit/v1.2.3 clash-verge Platform/windows")");
}

} // namespace
} // namespace quenzit
