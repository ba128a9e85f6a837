/*
 * Flips the shown state at each press, sends one request once presses pause, and takes the real
 * state back when that request ends. A press counter and a shared flag tell a finishing request
 * whether it may still touch the object.
 */
#include "core/actions/start_toggle.h"

#include "common/time/run_detached.h"
#include "core/actions/action_hooks.h"
#include "enum/runtime_enums.h"

#include <QDebug>

namespace quenzit {

StartToggle::StartToggle(TimerSource& timers, Hooks hooks)
    : debouncer_(timers)
    , hooks_(std::move(hooks))
{
    started_ = hooks_.isStart ? hooks_.isStart() : false;
}

StartToggle::~StartToggle()
{
    *alive_ = false;
}

bool StartToggle::requestPending() const
{
    return debouncer_.isPending(FunctionTag::updateStatus);
}

void StartToggle::press()
{
    setStarted(!started_);
    ++presses_;
    debouncer_.call(
        FunctionTag::updateStatus,
        [this] {
            const bool isInit = hooks_.initialised ? !hooks_.initialised() : false;
            runDetached(sendStatus(started_, isInit));
        },
        kDebounce);
}

void StartToggle::sync(bool isStart)
{
    if (isStart != started_)
        setStarted(isStart);
}

QCoro::Task<> StartToggle::sendStatus(bool isStart, bool isInit)
{
    // Taken before the wait: with 3 here and 4 afterwards, a newer press owns the look and this
    // request leaves it alone.
    const std::uint64_t pressesAtSend = presses_;
    // The coroutine's own copy keeps the flag readable after the object is destroyed.
    const std::shared_ptr<bool> alive = alive_;
    try {
        if (hooks_.updateStatus)
            co_await hooks_.updateStatus(isStart, isInit);
    } catch (const std::exception& error) {
        qWarning() << "start toggle: status request failed:" << error.what();
    }
    // The flag is tested first, because the other operands read members.
    if (!*alive || presses_ != pressesAtSend || requestPending())
        co_return;
    if (hooks_.isStart)
        sync(hooks_.isStart());
}

void StartToggle::setStarted(bool started)
{
    started_ = started;
    if (hooks_.onStartedChanged)
        hooks_.onStartedChanged(started_);
}

} // namespace quenzit
