#include "manager/pause_reaction.h"

#include "common/time/run_detached.h"
#include "core/actions/setup_action.h"
#include "enum/runtime_enums.h"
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
        if (!shared || !shared->c.changed(suspended))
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
    try {
        auto settling = shared->c.settle(suspended);
        co_await std::move(settling);
    } catch (const std::exception&) {
        // The kernel operations report their own failures.
    }
}

std::unique_ptr<PauseReaction> statePauseReaction(
    ProviderContainer& state, Debouncer& debouncer, Stream<bool> suspendChanges)
{
    return std::make_unique<PauseReaction>(PauseReaction::Collaborators {std::move(suspendChanges),
        [&state](bool suspended) { return state.notifier(setupActionProvider)->suspendChanged(suspended); },
        debouncer,
        [&state](bool suspended) { return state.notifier(setupActionProvider)->settlePause(suspended); }});
}

} // namespace quenzit
