#pragma once

#include "common/http/http_overrides.h"

#include <memory>

namespace quenzit {

class GlobalState;
class ProviderContainer;

// The proxy decision over the app's state: through the kernel while the run's phase routes traffic
// (isRoutedProvider), to the mixed port of the kernel overrides.
std::shared_ptr<const VorlaneHttpOverrides> stateHttpOverrides(ProviderContainer& container);

// Start-up's step after the account module's initialisation: installs the decision for the whole
// process and hands the HTTP clients the effective user agent, the localized failure texts and
// the IP check to the network card.
void installHttpOverrides(GlobalState& global);

} // namespace quenzit
