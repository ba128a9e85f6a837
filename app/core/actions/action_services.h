#pragma once

#include "state/state.h"

namespace quenzit {

class CoreController;

// What the action controllers reach beyond the holders: the kernel's facade. None means the
// app's one instance; tests seed their own.
struct ActionServices {
    CoreController* controller = nullptr;

    bool operator==(const ActionServices&) const = default;
};

class ActionServicesNotifier : public AutoDisposeNotifierMixin<ActionServices> {
public:
    ActionServices build() override { return {}; }
};
inline const NotifierProvider<ActionServicesNotifier> actionServicesProvider {
    "actionServicesProvider", Lifetime::keepAlive};

// The controller of the services, or the app's one.
CoreController& actionController(ActionServices services);

} // namespace quenzit
