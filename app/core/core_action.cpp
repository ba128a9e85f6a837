/*
 * Drives the kernel's start-up as two coroutines that report through injected callbacks.
 * connectCore() starts the kernel through the controller and moves the shown status from
 * connecting to connected or disconnected. initCore() asks whether the kernel is initialised, then
 * either refreshes the proxy groups or initialises it, leaving the status alone.
 */
#include "core/core_action.h"

#include "common/time/sleep.h"

#include <exception>
#include <string>

namespace quenzit {

CoreAction::CoreAction(Collaborators c)
    : controller_(c.controller)
    , timers_(c.timers)
    , setStatus_(std::move(c.setStatus))
    , version_(std::move(c.version))
    , updateGroups_(std::move(c.updateGroups))
    , diagnostic_(std::move(c.diagnostic))
    , log_(std::move(c.log))
{ }

QCoro::Task<> CoreAction::connectCore()
{
    diagnostic("connect start");
    setStatus_(CoreStatus::connecting);
    // Both run together: the status stays connecting for at least the delay.
    auto preloading = controller_.preload();
    auto delaying = sleepFor(timers_, kMinimumConnecting);
    std::string failure;
    std::exception_ptr error;
    try {
        failure = co_await std::move(preloading);
    } catch (...) {
        error = std::current_exception();
    }
    // Awaited after a failure too: a preload that throws after 20 ms still shows connecting for
    // 300 ms before disconnected.
    co_await std::move(delaying);
    if (error) {
        setStatus_(CoreStatus::disconnected);
        std::rethrow_exception(error);
    }
    if (!failure.empty()) {
        setStatus_(CoreStatus::disconnected);
        diagnostic("connect failed: " + failure);
        co_return;
    }
    setStatus_(CoreStatus::connected);
    diagnostic("connected");
}

QCoro::Task<> CoreAction::initCore()
{
    diagnostic("init start");
    auto asking = controller_.isInit();
    const bool isInit = co_await std::move(asking);
    const std::int64_t version = version_();
    if (isInit) {
        diagnostic("already init update groups");
        auto updating = updateGroups_();
        co_await std::move(updating);
        co_return;
    }
    auto initialising = controller_.init(version);
    const bool result = co_await std::move(initialising);
    // A false result is only logged; the caller gets no exception and no value to tell it from
    // success.
    const std::string text = result ? "true" : "false";
    log_(LogLevel::info, "init result: " + text);
    diagnostic("init result=" + text + " version=" + std::to_string(version));
}

} // namespace quenzit
