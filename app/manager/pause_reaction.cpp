#include "manager/pause_reaction.h"

#include "common/time/run_detached.h"
#include "enum/runtime_enums.h"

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
        // Only a running proxy pauses or resumes; while stopped, nothing reaches the kernel.
        if (!shared || !shared->c.isStart())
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
        auto calling = suspended ? shared->c.stopListener() : shared->c.startListener();
        co_await std::move(calling);
    } catch (const std::exception&) {
        // The kernel operations report their own failures; the IP check runs all the same.
    }
    if (shared->alive)
        shared->c.addCheckIpNum();
}

} // namespace quenzit
