/*
 * Asks whether battery optimisation is off and hands the answer to the hooks given at
 * construction. check starts this as a detached task, so the answer reaches the rest of the app
 * only through those hooks.
 */
#include "core/shell/permissions.h"

#include "common/time/run_detached.h"

#include <exception>

namespace quenzit {

Permissions::Permissions(Hooks hooks)
    : hooks_(std::move(hooks))
{
    if (!hooks_.batteryOptimizationDisabled)
        hooks_.batteryOptimizationDisabled = answerFalse;
}

QCoro::Task<bool> Permissions::answerFalse()
{
    co_return false;
}

void Permissions::check()
{
    checkLocationPermissions();
    runDetached(checkBatteryOptimizationDisable());
}

QCoro::Task<> Permissions::checkBatteryOptimizationDisable()
{
    // Holds a failure of the question or of the first hook, so that the loading state ends before
    // it is rethrown.
    std::exception_ptr failure;
    try {
        auto asking = hooks_.batteryOptimizationDisabled();
        const bool disabled = co_await std::move(asking);
        if (hooks_.setBatteryOptimizationDisable)
            hooks_.setBatteryOptimizationDisable(disabled);
    } catch (...) {
        failure = std::current_exception();
    }
    if (hooks_.setBatteryOptimizationLoading)
        hooks_.setBatteryOptimizationLoading(false);
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace quenzit
