#include "manager/pause_reaction.h"

#include "common/time/run_detached.h"
#include "core/actions/action_hooks.h"
#include "core/kernel/core_controller.h"
#include "enum/runtime_enums.h"
#include "providers/network_holders.h"
#include "providers/run_state_holders.h"
#include "state/provider_container.h"

#include <exception>

namespace quenzit {

struct PauseReaction::Shared {
    Collaborators c;
    bool alive = true;
};

PauseReaction::PauseReaction(Collaborators collaborators)
    : shared_(std::make_shared<Shared>(Shared {std::move(collaborators), true}))
{
    subscription_ = shared_->c.suspendChanges.listen([weak = std::weak_ptr<Shared>(shared_)](bool suspended) {
        auto shared = weak.lock();
        // Only a connection pauses or resumes: while stopped, or while a start is still under
        // way, nothing reaches the kernel from here.
        if (!shared || !shared->c.connected())
            return;
        // The last change within the delay wins.
        shared->c.debouncer.call(FunctionTag::suspend, [weak, suspended] {
            if (auto alive = weak.lock(); alive && alive->alive)
                runDetached(act(alive, suspended));
        });
    });
}

PauseReaction::~PauseReaction()
{
    subscription_.cancel();
    shared_->alive = false;
    shared_->c.debouncer.cancel(FunctionTag::suspend);
}

QCoro::Task<> PauseReaction::act(std::shared_ptr<Shared> shared, bool suspended)
{
    // Stopped, failed or restarted within the delay: a listener started now would outlive the
    // connection it was for.
    if (!shared->c.connected())
        co_return;
    try {
        auto calling = suspended ? shared->c.stopListener() : shared->c.startListener();
        co_await std::move(calling);
    } catch (const std::exception&) {
        // The kernel operations report their own failures; the IP check runs all the same.
    }
    if (shared->alive)
        shared->c.addCheckIpNum();
}

std::unique_ptr<PauseReaction> statePauseReaction(
    ProviderContainer& state, Debouncer& debouncer, Stream<bool> suspendChanges)
{
    return std::make_unique<PauseReaction>(PauseReaction::Collaborators {std::move(suspendChanges),
        [&state] { return state.read(isConnectedProvider); }, debouncer,
        [&state] { return kernelController(state).startListener(); },
        [&state] { return kernelController(state).stopListener(); },
        [&state] { state.notifier(checkIpNumProvider)->add(); }});
}

} // namespace quenzit
