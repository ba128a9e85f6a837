#pragma once

#include "state/provider_container.h"
#include "state/subscription.h"

namespace quenzit {

// `L10n` takes the stored language at once (when made it picks the system's) and then every
// change of the language setting while the app runs. Listeners of the same change that come
// after it (the tray) already find the new messages.
Subscription followLanguageSetting(ProviderContainer& state);

} // namespace quenzit
