#pragma once

#include "core/kernel/core_event_listener.h"
#include "models/kernel/update_params.h"
#include "state/state.h"
#include "state/stream.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quenzit {

class CoreEventManager;

// The kernel-event listener of the application root: turns kernel events into state changes and
// passes three settings changes on to the kernel side (a new current profile, the live kernel
// settings, the kernel log switch). Lives while the root's element does; it registers with the
// event manager on creation and leaves it when destroyed, ending its subscriptions.
class CoreManager final : public CoreEventListener {
public:
    static constexpr std::chrono::seconds kGroupRefreshDelay {5};
    static constexpr std::string_view kDiagnosticModule = "Core";
    static constexpr std::string_view kTunDiagnosticModule = "TunSwitch";

    struct Collaborators {
        ProviderContainer& container;
        CoreEventManager& events;
        // Whether the app is in the foreground (its lifecycle state is resumed); without it the app
        // counts as in the foreground.
        std::function<bool()> isResumed;
    };

    explicit CoreManager(Collaborators collaborators);
    ~CoreManager() override;
    CoreManager(const CoreManager&) = delete;
    CoreManager& operator=(const CoreManager&) = delete;

    // Error lines with a payload are shown; the kernel's other lines are dropped.
    void onLog(const Log& line) override;
    // Records the delay; a group refresh follows 5 s after the last of a burst.
    void onDelay(const Delay& delay) override;
    void onRequest(const TrackerInfo& connection) override;
    // Fetches the provider into the list; a group refresh follows 5 s after the last of a burst.
    void onLoaded(const std::string& providerName) override;
    // Hands the kernel's end to its owner (CoreAction::kernelEnded): while connected, the run on
    // it ends, the catalogue's message is shown in the foreground, the kernel is shut down.
    void onCrash(const std::string& message) override;

private:
    void updateParamsChanged(const UpdateParams& next);

    ProviderContainer& container_;
    CoreEventManager& events_;
    std::function<bool()> isResumed_;
    std::optional<UpdateParams> updateParams_;
    Subscription currentProfile_;
    Subscription openLogs_;
    StreamSubscription updateParamsChanges_;
};

} // namespace quenzit
