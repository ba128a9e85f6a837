#pragma once

// Busy flags: an action's loading indicator and an update of one profile or provider.

#include "common/time/clock.h"
#include "common/time/timer_source.h"
#include "enum/runtime_enums.h"
#include "state/state.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace quenzit {

// A busy flag that, once shown, stays on for at least a second from its start.
class Loading : public FamilyNotifier<bool, LoadingTag> {
public:
    static constexpr std::chrono::milliseconds kMinimumShown {1000};

    bool build() override { return false; }
    void start();
    void stop();

protected:
    void onUnmount() override { m_pendingStop.reset(); }

private:
    // Measured on the monotonic clock: a wall clock set back would keep the flag on for the
    // whole jump.
    std::optional<Clock::MonotonicTime> m_startedAt;
    std::uint64_t m_starts = 0;
    std::unique_ptr<Timer> m_pendingStop;
};
inline const NotifierFamily<Loading, LoadingTag> loadingProvider {"loadingProvider", Lifetime::keepAlive};

// Whether an update of one item ("provider_<name>", "profile_<id>") is running.
class IsUpdating : public FamilyNotifier<bool, std::string> {
public:
    bool build() override { return false; }
};
inline const NotifierFamily<IsUpdating, std::string> isUpdatingProvider {
    "isUpdatingProvider", Lifetime::autoDispose};

} // namespace quenzit
