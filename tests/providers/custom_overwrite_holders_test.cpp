// A profile's parsed configuration and what its custom override entries may point at.
#include "lists_fixture.h"

#include "database/rules_dao.h"
#include "providers/custom_overwrite_holders.h"

#include <stdexcept>

namespace quenzit::test {
namespace {

// Checks the custom override holders of one profile against a fake kernel, which returns a fixed
// configuration or refuses, with the custom groups kept in the test database. Names from the
// configuration and from the groups meet in one record of what an entry may point at, and the
// validity holders answer from these names. startDate() has to run before the record is judged,
// since it listens to the sources and waits for them. The tests then add, rename and delete groups
// and read the answers again.
constexpr std::int64_t kOverwriteProfile = 7;

// A test steers it through the public fields: it sets answer or refusal before the holder asks,
// and finds the requested ids in asked, in call order.
class FakeKernel final : public KernelProviderSource {
public:
    Json answer = Json::object();
    std::string refusal; // when set, the kernel refuses with this message
    std::vector<std::int64_t> asked;

    QCoro::Task<std::vector<ExternalProvider>> getExternalProviders() override
    {
        co_return std::vector<ExternalProvider> {};
    }
    QCoro::Task<Json> getConfig(std::int64_t profileId) override
    {
        // Noted before the refusal is looked at, so refused requests are recorded too.
        asked.push_back(profileId);
        if (!refusal.empty()) {
            // This is a coroutine, so the exception reaches whoever awaits the task and not the
            // plain call of getConfig.
            throw std::runtime_error(refusal);
        }
        // The copy is handed out and the field stays whole for the next request.
        Json copy = answer;
        co_return copy;
    }
};

// Auto is both a Trojan proxy and a url-test group. That one clash shows which side wins: the
// group in the type map, the proxy in the rule targets.
Json configuration()
{
    return Json::parse(R"({
        "proxies": [{"name": "A", "type": "Shadowsocks"}, {"name": "B", "type": "Vmess"},
                    {"name": "Auto", "type": "Trojan"}],
        "proxy-groups": [{"name": "Auto", "type": "url-test", "proxies": ["A"]}],
        "proxy-providers": {"p1": {}, "p2": {}},
        "sub-rules": {"s1": []},
        "rules": ["MATCH,Auto"]
    })");
}

// With use left out the group names no provider, and its validity rests on its members alone.
ProxyGroup overwriteGroup(std::int64_t id, std::string name, std::vector<std::string> proxies = {},
    std::optional<std::vector<std::string>> use = std::nullopt)
{
    ProxyGroup g;
    g.id = id;
    g.name = std::move(name);
    g.proxies = std::move(proxies);
    g.use = std::move(use);
    return g;
}

class CustomOverwriteTest : public ListsTest {
protected:
    void SetUp() override
    {
        ListsTest::SetUp();
        kernel.answer = configuration();
        StateServices services;
        // Only the address is stored, so a refusal that a test sets later is seen by the next
        // request.
        services.kernel = &kernel;
        container = std::make_unique<ProviderContainer>(
            std::vector<Override> {databaseProvider.overrideWithValue(database.get()),
                stateServicesProvider.overrideWithValue(services)},
            loop.post());
    }
    void TearDown() override
    {
        // The listeners go before the base class cleans up, while the container they came from is
        // still there.
        subscriptions.clear();
        ListsTest::TearDown();
    }

    // The callback does nothing; what counts is the subscription, which keeps an otherwise unused
    // holder and its state alive.
    template <class H> void keep(const H& holder)
    {
        subscriptions.push_back(container->listen(holder, [](const auto*, const auto&) {}));
    }
    // Keeps the record and its sources alive until both have arrived.
    void startDate()
    {
        keep(customOverwriteDateProvider(kOverwriteProfile));
        keep(proxyGroupsProvider(kOverwriteProfile));
        // An error counts as arrived just like a value. If only a value did, the test that
        // restarts with a refusal set would wait in vain.
        ASSERT_TRUE(waitUntil([&] {
            const auto config = read(clashConfigProvider(kOverwriteProfile));
            return read(proxyGroupsProvider(kOverwriteProfile)).hasValue()
                && (config.hasValue() || config.error() != nullptr);
        }));
        // Lets queued work finish, so the record has taken in both sources before a test looks at
        // it.
        loop.run();
    }
    CustomOverwriteDate date() { return read(customOverwriteDateProvider(kOverwriteProfile)); }
    // Profile id and name together pick the holder, so each target has an answer and listeners of
    // its own.
    bool targetValid(std::optional<std::string> target)
    {
        return read(customOverwriteTargetIsValidProvider({kOverwriteProfile, std::move(target)}));
    }
    bool groupValid(const ProxyGroup& g)
    {
        return read(customOverwriteGroupIsValidProvider({kOverwriteProfile, g}));
    }

    FakeKernel kernel;
    std::vector<Subscription> subscriptions;
};

TEST_F(CustomOverwriteTest, TheConfigurationIsAskedOnceAndMapsNamesToTypesGroupsWinning)
{
    keep(clashConfigProvider(kOverwriteProfile));
    ASSERT_TRUE(waitUntil([&] { return read(clashConfigProvider(kOverwriteProfile)).hasValue(); }));
    const ClashConfig config = *read(clashConfigProvider(kOverwriteProfile)).valueOrNull();
    // Auto first comes in as a Trojan proxy; the group of the same name then replaces that type,
    // and url-test is spelled URLTest.
    EXPECT_EQ(
        config.proxyTypeMap, (OrderedTextMap {{"A", "Shadowsocks"}, {"B", "Vmess"}, {"Auto", "URLTest"}}));
    EXPECT_EQ(config.proxyProviders, (std::vector<std::string> {"p1", "p2"}));
    // Reading again while the holder is kept must not reach the kernel, so asked still holds the
    // single id 7.
    read(clashConfigProvider(kOverwriteProfile));
    EXPECT_EQ(kernel.asked, (std::vector<std::int64_t> {kOverwriteProfile}));

    // A refusal is the member's error with the kernel's message.
    kernel.refusal = "yaml: line 3: mapping values are not allowed";
    // The next id is a separate holder that has not asked yet. The one for id 7 already has its
    // value and would not meet the refusal.
    keep(clashConfigProvider(kOverwriteProfile + 1));
    ASSERT_TRUE(
        waitUntil([&] { return read(clashConfigProvider(kOverwriteProfile + 1)).error() != nullptr; }));
    try {
        // The holder stores the error as an exception pointer, and its message can be read only by
        // throwing it again.
        std::rethrow_exception(read(clashConfigProvider(kOverwriteProfile + 1)).error());
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "yaml: line 3: mapping values are not allowed");
    }
}

TEST_F(CustomOverwriteTest, TargetsAreTheBuiltInsThenProxiesThenCustomGroupsEachOnce)
{
    startDate();
    auto groups = notifier(proxyGroupsProvider(kOverwriteProfile));
    // B is already the name of a proxy, so this group must not add a second entry, while Mine is
    // new and goes to the end.
    ASSERT_TRUE(groups->put(overwriteGroup(1, "B")));
    ASSERT_TRUE(groups->put(overwriteGroup(2, "Mine")));
    EXPECT_EQ(date().ruleTargets, (std::vector<std::string> {"DIRECT", "REJECT", "A", "B", "Auto", "Mine"}))
        << "the configuration's own group is no target; its proxy of that name is";
    EXPECT_EQ(date().proxyProviders, (std::set<std::string> {"p1", "p2"}));
    EXPECT_EQ(date().subRules, (std::set<std::string> {"s1"}));

    // Without a configuration only the built-ins and the custom groups are targets.
    kernel.refusal = "gone";
    // With no listeners left, settling lets the old configuration go. Only then does startDate()
    // ask the kernel again and meet the refusal.
    subscriptions.clear();
    settle();
    startDate();
    // B is still a target, now through the custom group alone; A and Auto went away with the
    // configuration.
    EXPECT_EQ(date().ruleTargets, (std::vector<std::string> {"DIRECT", "REJECT", "B", "Mine"}));
    EXPECT_TRUE(date().proxyProviders.empty());
}

TEST_F(CustomOverwriteTest, ChecksFollowTheNamesThroughDeletesAndRenames)
{
    startDate();
    auto groups = notifier(proxyGroupsProvider(kOverwriteProfile));
    ASSERT_TRUE(groups->put(overwriteGroup(1, "Mine", {"Mine", "A", "DIRECT"})));
    ASSERT_TRUE(groups->put(overwriteGroup(2, "Other", {"Mine"})));

    struct Case {
        std::optional<std::string> target;
        bool valid;
    };
    // The false cases each show one rule: mine that letter case counts, p1 that a provider is no
    // target, and the last that a missing target is invalid.
    for (const Case& c : {Case {"DIRECT", true}, Case {"REJECT", true}, Case {"A", true}, Case {"Mine", true},
             Case {"mine", false}, Case {"p1", false}, Case {std::nullopt, false}}) {
        EXPECT_EQ(targetValid(c.target), c.valid) << c.target.value_or("(none)");
    }
    EXPECT_TRUE(read(customOverwriteProxyProviderIsValidProvider({kOverwriteProfile, "p2"})));
    EXPECT_FALSE(read(customOverwriteProxyProviderIsValidProvider({kOverwriteProfile, std::nullopt})));
    // An empty list holds no name that could be unknown, so it passes. In the list with p1 and p9,
    // the one unknown name is enough to fail it.
    EXPECT_TRUE(read(customOverwriteUseIsValidProvider({kOverwriteProfile, NameList {}})));
    EXPECT_TRUE(read(customOverwriteProxiesIsValidProvider({kOverwriteProfile, NameList {}})));
    EXPECT_FALSE(read(customOverwriteUseIsValidProvider({kOverwriteProfile, NameList {{"p1", "p9"}}})));
    EXPECT_TRUE(read(customOverwriteProxiesIsValidProvider({kOverwriteProfile, NameList {{"A", "Mine"}}})));
    EXPECT_TRUE(groupValid(overwriteGroup(1, "Mine", {"Mine", "A"}))) << "a group may list itself";
    EXPECT_FALSE(groupValid(overwriteGroup(1, "Mine", {"A"}, std::vector<std::string> {"p9"})))
        << "an unknown provider makes the group invalid whatever its members";

    // A rename carries the name into the references, which stay valid.
    testkit::awaitTask(
        database->rulesDao().putProfileCustomRule(kOverwriteProfile, Rule::parse("DOMAIN,a.test,Mine", 21)));
    settle();
    // Index 0 is Mine and index 1 is Other. After the delete further down Other moves up to 0.
    ProxyGroup renamed = carriedList(read(proxyGroupsProvider(kOverwriteProfile))).at(0);
    // The copy keeps its id, so put takes it as the same group under a new name and not as another
    // group.
    renamed.name = "Renamed";
    ASSERT_TRUE(groups->put(renamed));
    ASSERT_TRUE(waitUntil([&] {
        const auto other = carriedList(read(proxyGroupsProvider(kOverwriteProfile))).at(1);
        return other.proxies == std::vector<std::string> {"Renamed"};
    }));
    // Read from the database and not from a holder: the stored rule must now name Renamed, because
    // its old target Mine no longer exists and would fail the check.
    const auto rules
        = testkit::awaitTask(database->rulesDao().queryProfileCustomRules(kOverwriteProfile).get());
    EXPECT_TRUE(targetValid(rules.at(0).ruleTarget));
    EXPECT_TRUE(groupValid(carriedList(read(proxyGroupsProvider(kOverwriteProfile))).at(1)));

    // A delete leaves the references pointing at nothing.
    groups->del("Renamed");
    // There is no wait before these checks, so the delete has to show in the answers at once.
    EXPECT_FALSE(targetValid(rules.at(0).ruleTarget));
    EXPECT_FALSE(groupValid(carriedList(read(proxyGroupsProvider(kOverwriteProfile))).at(0)));
    settle();
    EXPECT_TRUE(uncaught.empty());
}

TEST_F(CustomOverwriteTest, AChecksListenersHearOnlyWhenItsAnswerChanges)
{
    startDate();
    std::vector<bool> heard;
    subscriptions.push_back(container->listen(customOverwriteTargetIsValidProvider({kOverwriteProfile, "X"}),
        [&](const bool*, const bool& next) { heard.push_back(next); }));
    EXPECT_FALSE(targetValid("X"));
    auto groups = notifier(proxyGroupsProvider(kOverwriteProfile));
    ASSERT_TRUE(groups->put(overwriteGroup(1, "Y")));
    // Queued notifications get their chance to arrive first; without this the empty list would
    // prove nothing.
    loop.run();
    EXPECT_TRUE(heard.empty()) << "a new record with the same answer";
    ASSERT_TRUE(groups->put(overwriteGroup(2, "X")));
    loop.run();
    EXPECT_EQ(heard, (std::vector<bool> {true}));
}

} // namespace
} // namespace quenzit::test
