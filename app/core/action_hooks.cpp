#include "core/action_hooks.h"

#include "common/time/timer_source.h"
#include "core/action_services.h"
#include "core/core_controller.h"

#include <exception>

namespace quenzit {

const ActionHooks& ActionNotifier::hooks() const
{
    // The holder keeps the object for the whole run; a new seed replaces it as a whole.
    return *container().read(actionHooksProvider);
}

CoreController& kernelController(ProviderContainer& container)
{
    CoreController* controller = container.read(actionServicesProvider).controller;
    return controller ? *controller : CoreController::instance();
}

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
    reportingUncaught(std::move(task));
}

} // namespace quenzit
