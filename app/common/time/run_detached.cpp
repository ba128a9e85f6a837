#include "common/time/run_detached.h"

#include "common/time/timer_source.h"

#include <exception>

namespace quenzit {

namespace {

QCoro::Task<> reportingUncaught(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (const std::exception& error) {
        reportUncaughtError(error.what());
    } catch (...) {
        reportUncaughtError("unknown error");
    }
}

} // namespace

void runDetached(QCoro::Task<> task)
{
    // The wrapper's own task is the one thing dropped on purpose: nothing can escape it.
    static_cast<void>(reportingUncaught(std::move(task)));
}

} // namespace quenzit
