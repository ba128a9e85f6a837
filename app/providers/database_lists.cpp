#include "providers/database_lists.h"

#include "common/time/timer_source.h"

#include <exception>

namespace quenzit {

namespace {

QCoro::Task<void> reportFailure(QCoro::Task<void> task)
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

void runUnawaited(QCoro::Task<void> task)
{
    // Dropping the running task lets it finish on its own.
    [[maybe_unused]] auto running = reportFailure(std::move(task));
}

std::size_t movedIndex(std::size_t from, std::size_t to)
{
    return from < to ? to - 1 : to;
}

} // namespace quenzit
