// The apply inputs: the setup state read once per use by overwrite type, the live kernel
// settings, the overwrite type and the group-refresh trigger.
#include "lists_fixture.h"

#include "database/profiles_dao.h"
#include "database/proxy_groups_dao.h"
#include "database/rules_dao.h"
#include "database/schema.h"
#include "providers/apply_input_holders.h"
#include "providers/kernel_state_holders.h"
#include "providers/layout_holders.h"
#include "providers/profiles_holders.h"
#include "providers/settings_holders.h"

namespace quenzit::test {
namespace {

// Reads the holders of a provider container and compares the results with rows and settings that
// the test put there itself. The fixture seeds four profiles, one for each way an overwrite can be
// set up, and gives rules, a group and a script to some of them. setup() waits for the
// asynchronous read, so a test can compare plain records. The listener tests change one setting at
// a time and count the calls, so a surplus notification fails as surely as a missing one.
Rule rule(std::int64_t id, std::string content)
{
    Rule r = Rule::init();
    r.id = id;
    r.content = std::move(content);
    return r;
}

// A rule without content becomes an empty string, so it still counts in the compared list instead
// of dropping out of it.
std::vector<std::string> contents(const std::vector<Rule>& rules)
{
    std::vector<std::string> out;
    for (const Rule& r : rules)
        out.push_back(r.content.value_or(""));
    return out;
}

// scriptId stays empty unless given; profile 4 uses that to have the script type with no script
// behind it.
Profile profile(std::int64_t id, OverwriteType type, std::optional<std::int64_t> scriptId = {})
{
    Profile p;
    p.id = id;
    p.label = "p" + std::to_string(id);
    p.overwriteType = type;
    p.scriptId = scriptId;
    return p;
}

// The profiles exist only as an overridden list, while rules, groups and scripts are rows in the
// database. The ids tie the two together, so they have to agree between here and the tests.
class ApplyInputs : public ListsTest {
protected:
    void SetUp() override
    {
        // Runs first because the lines below already use database and loop.
        ListsTest::SetUp();
        container = std::make_unique<ProviderContainer>(
            std::vector<Override> {databaseProvider.overrideWithValue(database.get()),
                profilesProvider.overrideWithValue(Shared<std::vector<Profile>>({
                    profile(1, OverwriteType::standard),
                    profile(2, OverwriteType::custom),
                    profile(3, OverwriteType::script, 30),
                    profile(4, OverwriteType::script),
                }))},
            loop.post());
        testkit::awaitTask(database->rulesDao().putGlobalRule(rule(10, "global.example")));
        // Profile 2 gets an added rule as well as a custom one. Its empty addedRules in the test
        // therefore comes from the overwrite type and not from a lack of data.
        testkit::awaitTask(database->rulesDao().putProfileAddedRule(1, rule(11, "added.example")));
        testkit::awaitTask(database->rulesDao().putProfileAddedRule(2, rule(12, "other.example")));
        testkit::awaitTask(database->rulesDao().putProfileCustomRule(2, rule(13, "custom.example")));
        ProxyGroup group;
        group.id = 20;
        group.name = "Mine";
        testkit::awaitTask(database->proxyGroupsDao().put(2, group));
        // Id 30 is the scriptId of profile 3; without this row that profile would point at
        // nothing.
        testkit::awaitTask(database->scriptsDao().put(Script {30, "script", {}}));
    }

    // An exception thrown during the read comes out of this call, which the failed-read test
    // depends on.
    SetupState setup(std::optional<std::int64_t> id)
    {
        return testkit::awaitTask(readSetupState(*container, id));
    }
};

TEST_F(ApplyInputs, SetupStateReadsByOverwriteType)
{
    // The settings stay alive for the whole run (the saved record listens to them).
    Subscription keepSettings = container->listen(configProvider, [](const Config*, const Config&) {});
    container->notifier(overrideDnsProvider)->setState(true);
    const Dns dns = container->read(patchClashConfigProvider).dns;

    const SetupState none = setup(std::nullopt);
    // Comparing the whole record also shows that global.example, already in the database, stays
    // out when no profile is asked for, while the DNS flag and settings are still filled in.
    EXPECT_EQ(
        none, (SetupState {std::nullopt, std::nullopt, OverwriteType::standard, {}, {}, {}, {}, true, dns}));

    const SetupState standard = setup(1);
    EXPECT_EQ(standard.profileId, 1);
    // The order counts: global rule 10 comes before the profile's own rule 11. Rule 12 belongs to
    // profile 2 and must not show up here.
    EXPECT_EQ(contents(standard.addedRules), (std::vector<std::string> {"global.example", "added.example"}));
    EXPECT_TRUE(standard.rules.empty());

    const SetupState custom = setup(2);
    EXPECT_EQ(custom.overwriteType, OverwriteType::custom);
    EXPECT_TRUE(custom.addedRules.empty()) << "custom profiles take no added rules";
    EXPECT_EQ(contents(custom.rules), (std::vector<std::string> {"custom.example"}));
    ASSERT_EQ(custom.proxyGroups.size(), 1u);
    EXPECT_EQ(custom.proxyGroups[0].name, "Mine");

    EXPECT_EQ(setup(3).script->id, 30);
    EXPECT_EQ(setup(4).script, std::nullopt) << "script type without a script id";
    EXPECT_EQ(setup(99).overwriteType, OverwriteType::standard) << "an unknown id reads as standard";

    // Each use computes afresh: a rule added since shows in the next read.
    testkit::awaitTask(database->rulesDao().putProfileAddedRule(1, rule(14, "later.example")));
    // global.example, added.example and later.example make three.
    EXPECT_EQ(setup(1).addedRules.size(), 3u);
}

TEST_F(ApplyInputs, AFailedReadReachesTheWaitingReader)
{
    // Without this table the rule query for profile 1 fails in the database itself, so the error
    // takes the same way as a real one.
    exec("DROP TABLE " + std::string(db::schema::profileRuleLinks), db::schema::profileRuleLinks);
    EXPECT_THROW(setup(1), std::exception);
    EXPECT_NO_THROW(setup(std::nullopt)) << "no id, no read";
}

TEST_F(ApplyInputs, UpdateParamsFollowOnlyTheLiveSettings)
{
    Heard<UpdateParams> heard;
    Subscription subscription = container->listen(updateParamsProvider, heard.callback());
    // Each call is one update: the change is made on a copy, which is then returned as the new
    // state.
    auto patch = [this](auto change) {
        container->notifier(patchClashConfigProvider)->update([change](PatchClashConfig c) {
            change(c);
            return c;
        });
    };
    patch([](PatchClashConfig& c) { c.socksPort = 7891; });
    patch([](PatchClashConfig& c) { c.dns.enable = !c.dns.enable; });
    // The route mode flips to the value it does not hold, so the setting changes whatever its
    // default is. Without a real change the silence checked below would prove nothing.
    container->notifier(networkSettingProvider)->update([](NetworkProps p) {
        p.routeMode = p.routeMode == RouteMode::config ? RouteMode::bypassPrivate : RouteMode::config;
        return p;
    });
    EXPECT_TRUE(heard.calls.empty());

    // Three edits of followed settings must give exactly three calls. The last value carries all
    // of them, so the mode and port 7999 are still there when the tun switch changes.
    patch([](PatchClashConfig& c) { c.mode = Mode::global; });
    patch([](PatchClashConfig& c) { c.mixedPort = 7999; });
    patch([](PatchClashConfig& c) { c.tun.enable = !c.tun.enable; });
    ASSERT_EQ(heard.calls.size(), 3u);
    EXPECT_EQ(heard.calls[2].second.mode, Mode::global);
    EXPECT_EQ(heard.calls[2].second.mixedPort, 7999);
    EXPECT_TRUE(heard.calls[2].second.tun.autoRoute);
}

TEST_F(ApplyInputs, OverwriteTypeAndGroupRefreshTrigger)
{
    EXPECT_EQ(container->read(overwriteTypeProvider(2)), OverwriteType::custom);
    // An unknown id and no id fall back to the same type, in line with what the setup state gives
    // for 99.
    EXPECT_EQ(container->read(overwriteTypeProvider(99)), OverwriteType::standard);
    EXPECT_EQ(container->read(overwriteTypeProvider(std::nullopt)), OverwriteType::standard);

    Heard<VM3<bool, int, ProxiesSortType>> heard;
    Subscription subscription = container->listen(needUpdateGroupsProvider, heard.callback());
    // Each of the three updates changes one field of the trigger, in the order of the record: the
    // page makes the flag true, the sort number goes from 0 to 1, and the sort type becomes delay.
    container->notifier(currentPageLabelProvider)->setState(PageLabel::proxies);
    container->notifier(sortNumProvider)->setState(container->read(sortNumProvider) + 1);
    container->notifier(proxiesStyleSettingProvider)->update([](ProxiesStyleProps p) {
        p.sortType = ProxiesSortType::delay;
        return p;
    });
    ASSERT_EQ(heard.calls.size(), 3u);
    EXPECT_EQ(heard.calls[2].second, (VM3<bool, int, ProxiesSortType> {true, 1, ProxiesSortType::delay}));
}

} // namespace
} // namespace quenzit::test
