/*
 * Looks up the public address and shows the outcome as state: a request is debounced, then checkIp
 * runs the lookup as a coroutine. A session number and the current cancel token mark the newest
 * lookup. Starting a lookup, stopping and disposal all go through resetCheckSession, which changes
 * both, so a late answer no longer matches and is dropped.
 */
#include "providers/network_detection.h"

#include "common/log/common_print.h"
#include "common/time/run_detached.h"
#include "enum/runtime_enums.h"
#include "models/network/ip_checker.h"
#include "providers/platform_holders.h"
#include "providers/run_state_holders.h"
#include "providers/state_services.h"
#include "providers/traffic_holders.h"

#include <utility>

namespace quenzit {

NetworkDetectionState NetworkDetection::build()
{
    // The flag falls before the cancelling, so code that the cancel wakes already sees the
    // disposal.
    ref().onDispose([this] {
        *alive_ = false;
        resetCheckSession(std::nullopt);
    });
    return NetworkDetectionState {true, std::nullopt};
}

TimerSource& NetworkDetection::timers()
{
    TimerSource* timers = ref().read(stateServicesProvider).timers;
    return timers ? *timers : qtTimerSource();
}

Debouncer& NetworkDetection::debouncer()
{
    return debouncerOn(timers(), ownDebouncer_);
}

void NetworkDetection::startCheck()
{
    // The delayed call captures a bare `this`, so it must test the flag before it touches any
    // member.
    std::weak_ptr<bool> alive = alive_;
    debouncer().call(
        FunctionTag::checkIp,
        [this, alive] {
            if (auto flag = alive.lock(); flag && *flag)
                runDetached(checkIp());
        },
        kDebounce);
}

void NetworkDetection::stopChecks()
{
    debouncer().cancel(FunctionTag::checkIp);
    resetCheckSession(std::nullopt);
}

QCoro::Task<> NetworkDetection::checkIp()
{
    if (!ref().read(initProvider))
        co_return;
    // Through the kernel while the app's own requests go through it: a run that is connected, or
    // carried through a kernel restart.
    const bool started = ref().read(isRoutedProvider);
    // Stopped now and at the last check, with a result shown: that result still holds.
    if (!started && lastIsStart_ == false && state().ipInfo)
        co_return;
    IpChecker* checker = ref().read(stateServicesProvider).ipChecker;
    if (!checker)
        co_return;
    CancelToken token;
    const int session = resetCheckSession(token);
    commonPrint().log("checkIp start");
    setState(NetworkDetectionState {true, std::nullopt});
    // Set only when a lookup really starts. After a successful lookup while stopped, another
    // request while stopped returns early; after a failed one there is no ipInfo, so it runs
    // again.
    lastIsStart_ = started;

    // A strong copy keeps the flag readable even if the notifier is destroyed during the wait.
    const std::shared_ptr<bool> alive = alive_;
    Result<IpInfo> result;
    try {
        result = co_await checker->checkIp(token);
    } catch (const std::exception& error) {
        // An exception becomes an error result, so it passes the same newest-check test as an
        // ordinary answer.
        result = Result<IpInfo>::error(error.what());
    }
    commonPrint().log("checkIp res: " + toString(result));
    // A newer check or the disposal has taken over.
    if (!*alive || checkSession_ != session || !(cancelToken_ && *cancelToken_ == token))
        co_return;
    if (!result.data)
        delayTimeoutDisplay(session);
    else
        setState(NetworkDetectionState {false, result.data});
}

int NetworkDetection::resetCheckSession(std::optional<CancelToken> token)
{
    cancelTimeoutTimer();
    ++checkSession_;
    // The new token is in place before the old one is cancelled, so a lookup resumed by that
    // cancel finds itself outdated.
    auto previous = std::exchange(cancelToken_, std::move(token));
    if (previous)
        previous->cancel();
    return checkSession_;
}

void NetworkDetection::cancelTimeoutTimer()
{
    if (timeoutTimer_)
        timeoutTimer_->cancel();
    timeoutTimer_.reset();
}

void NetworkDetection::delayTimeoutDisplay(int session)
{
    cancelTimeoutTimer();
    timeoutTimer_
        = timers().startSingleShot(kTimeoutDisplay, [this, session, alive = std::weak_ptr<bool>(alive_)] {
              auto flag = alive.lock();
              if (!flag || !*flag)
                  return;
              // The handle goes when the callback ends, not while it runs.
              auto self = std::move(timeoutTimer_);
              if (checkSession_ != session || state().ipInfo)
                  return;
              setState(NetworkDetectionState {false, std::nullopt});
          });
}

} // namespace quenzit
