/*
 * Gives the editor tests a provider container that reads a real database and an in-memory kernel.
 * A test may first change the kernel's answer, stores custom groups if it needs them, calls
 * loadLookups so that the configuration and the groups can be read, and then opens an editor
 * scope. Editor timers move only when the test advances them, while database and kernel reads
 * finish on the real event loop, so tests mix the two kinds of waiting.
 */
#pragma once

// A state container over a real database with a kernel that parses one configuration, fake
// timers for the editors, and the group editor's scope over it.

#include "lists_fixture.h"

#include "common/time/fake_clock.h"
#include "common/time/fake_timer_source.h"
#include "core/override/editor_scope.h"
#include "providers/custom_overwrite_holders.h"
#include "providers/state_services.h"

#include <stdexcept>

namespace quenzit::test {

inline constexpr std::int64_t kOverride3Profile = 7;

class Override3Kernel final : public KernelProviderSource {
public:
    Json answer = Json::object();
    bool refuse = false;

    QCoro::Task<std::vector<ExternalProvider>> getExternalProviders() override
    {
        co_return std::vector<ExternalProvider> {};
    }
    QCoro::Task<Json> getConfig(std::int64_t) override
    {
        if (refuse) {
            // Thrown inside a coroutine, so the caller meets it when it awaits the task.
            throw std::runtime_error("no configuration");
        }
        // The answer is read at each call, so a test may replace it until the configuration is
        // first asked for.
        Json copy = answer;
        co_return copy;
    }
};

class Override3Test : public ListsTest {
protected:
    void SetUp() override
    {
        ListsTest::SetUp();
        kernel.answer = Json::parse(R"({
            "proxies": [{"name": "A", "type": "Shadowsocks"}, {"name": "B", "type": "Vmess"},
                        {"name": "C", "type": "Trojan"}],
            "proxy-providers": {"p1": {}, "p2": {}, "p3": {}},
            "rules": ["MATCH,DIRECT"]
        })");
        StateServices services;
        services.kernel = &kernel;
        container = std::make_unique<ProviderContainer>(
            std::vector<Override> {databaseProvider.overrideWithValue(database.get()),
                stateServicesProvider.overrideWithValue(services)},
            loop.post());
    }
    void TearDown() override
    {
        // The subscriptions belong to this class and would otherwise outlive the base class's
        // teardown of what they listen to.
        keeps.clear();
        ListsTest::TearDown();
    }

    // A custom group of the profile, stored.
    ProxyGroup customGroup(std::int64_t id, std::string name, GroupType type = GroupType::Selector)
    {
        ProxyGroup group;
        group.id = id;
        group.profileId = kOverride3Profile;
        group.name = std::move(name);
        group.type = type;
        group.proxies = std::vector<std::string> {};
        notifier(proxyGroupsProvider(kOverride3Profile))->put(group);
        return group;
    }

    // Waits until the profile's configuration and custom groups (`groups` of them) are read.
    void loadLookups(std::size_t groups = 0)
    {
        // The callbacks do nothing; the subscriptions are kept so that both providers stay in use
        // between reads.
        keeps.push_back(container->listen(
            customOverwriteDateProvider(kOverride3Profile), [](const auto*, const auto&) {}));
        keeps.push_back(
            container->listen(clashConfigProvider(kOverride3Profile), [](const auto*, const auto&) {}));
        // A failed read counts as loaded too. The assertion ends only this helper, not the calling
        // test.
        ASSERT_TRUE(waitUntil([&] {
            const auto config = read(clashConfigProvider(kOverride3Profile));
            return (config.hasValue() || config.error() != nullptr)
                && read(customOverwriteDateProvider(kOverride3Profile)).proxyGroups.size() == groups;
        }));
        loop.run();
    }

    std::unique_ptr<ProxyGroupEditorScope> openGroup(ProxyGroup group)
    {
        return makeProxyGroupEditorScope(*container, std::move(group));
    }

    Override3Kernel kernel;
    FakeClock clock;
    // Built from the clock, so it must stay declared after it.
    FakeTimerSource timers {clock};
    std::vector<Subscription> keeps;
};

} // namespace quenzit::test
