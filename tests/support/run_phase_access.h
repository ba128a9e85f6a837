#pragma once

// Puts the run's phase where a test of its readers wants it; in the app only SetupAction moves it.
#include "providers/run_state_holders.h"
#include "state/provider_container.h"

namespace quenzit {

struct RunPhaseTestAccess {
    static void set(ProviderContainer& container, RunPhase phase)
    {
        container.notifier(runPhaseProvider)->put(phase);
    }
};

} // namespace quenzit
