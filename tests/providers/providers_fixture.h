/*
 * Builds a ProviderContainer from seeds and runs it on fake time and a hand-driven loop, with no
 * database behind it. A derived fixture first fills in the services it needs, then calls start(),
 * and only then uses read() and notifier(), which go through the container. Time moves when a test
 * advances the timers.
 */
#pragma once

#include "test_support.h"

#include "common/time/fake_clock.h"
#include "common/time/fake_timer_source.h"
#include "models/config/config.h"
#include "models/runtime/app_state.h"
#include "providers/busy_holders.h"
#include "providers/derived_holders.h"
#include "providers/kernel_state_holders.h"
#include "providers/layout_holders.h"
#include "providers/log_holders.h"
#include "providers/network_holders.h"
#include "providers/platform_holders.h"
#include "providers/seeds.h"
#include "providers/selection_holders.h"
#include "providers/settings_holders.h"
#include "providers/state_services.h"
#include "providers/traffic_holders.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quenzit::test {

// A container as start-up makes it: the runtime seeds of the initial state, the settings seeds
// of a Config, fake time, and whatever else a test adds.
class ProvidersTest : public ::testing::Test {
protected:
    // The container does not exist before this call. With seeded false both the state and the
    // settings seeds are left out; the services and the extra overrides are still added, the
    // extras last.
    void start(const Config& config = {}, std::vector<Override> extra = {}, bool seeded = true)
    {
        std::vector<Override> seeds;
        if (seeded) {
            seeds = buildAppStateOverrides(AppState::initial(10, Brightness::light));
            for (Override& seed : buildConfigOverrides(config)) {
                seeds.push_back(std::move(seed));
            }
        }
        seeds.push_back(stateServicesProvider.overrideWithValue(services));
        for (Override& each : extra) {
            seeds.push_back(std::move(each));
        }
        container = std::make_unique<ProviderContainer>(std::move(seeds), loop.post());
    }

    template <class H> auto read(const H& holder) { return container->read(holder); }
    template <class H> auto notifier(const H& holder) { return container->notifier(holder); }

    // Members are destroyed in reverse order, so the container goes before the loop, services,
    // timers and clock it works with.
    FakeClock clock;
    FakeTimerSource timers {clock};
    StateServices services {&clock, &timers, nullptr, nullptr, nullptr};
    ManualLoop loop;
    std::unique_ptr<ProviderContainer> container;
};

} // namespace quenzit::test
