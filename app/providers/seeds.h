#pragma once

// The start values the state container is made with: the runtime holders from the initial
// AppState, the settings holders from the loaded Config. A seeded holder that is dropped and used
// again starts from its seed again, not from its last value.

#include "models/config/config.h"
#include "models/runtime/app_state.h"
#include "state/override.h"

#include <vector>

namespace quenzit {

// 22 seeds, from initProvider to coreStatusProvider. The bounded lists are the state's very
// lists.
std::vector<Override> buildAppStateOverrides(const AppState& state);

// 12 seeds, from appSettingProvider to excludeSSIDsProvider.
std::vector<Override> buildConfigOverrides(const Config& config);

} // namespace quenzit
