#include "core/actions/common_action.h"

#include "common/time/run_detached.h"
#include "core/actions/setup_action.h"
#include "core/kernel/core_controller.h"
#include "providers/run_state_holders.h"
#include "providers/settings_holders.h"
#include "providers/state_services.h"
#include "providers/traffic_holders.h"
#include "state/holder_base.h"

#include <chrono>

namespace quenzit {

namespace {

std::int64_t epochMilliseconds(Clock::WallTime time)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

} // namespace

void CommonAction::updateStart()
{
    // A start still applying the profile counts as started (run time 0): the toggle stops it.
    const bool started = container().read(isStartProvider);
    runDetached(container().notifier(setupActionProvider)->updateStatus(!started));
}

void CommonAction::updateMode()
{
    container().notifier(patchClashConfigProvider)->update([](PatchClashConfig config) {
        switch (config.mode) {
        case Mode::rule:
            config.mode = Mode::global;
            break;
        case Mode::global:
            config.mode = Mode::direct;
            break;
        case Mode::direct:
            config.mode = Mode::rule;
            break;
        }
        return config;
    });
}

void CommonAction::updateRunTime()
{
    ProviderContainer& state = container();
    const auto& startTime = state.notifier(setupActionProvider)->startTime();
    std::optional<std::int64_t> runTime;
    if (startTime) {
        const Clock::WallTime now = state.read(stateServicesProvider).clock->now();
        runTime = epochMilliseconds(now) - epochMilliseconds(*startTime);
    }
    state.notifier(runTimeProvider)->setState(runTime);
}

QCoro::Task<> CommonAction::updateTraffic()
{
    ProviderContainer& state = container();
    CoreController* controller = &this->controller();
    const bool onlyProxy = state.read(appSettingProvider).onlyStatisticsProxy;
    auto sampling = controller->getTraffic(onlyProxy);
    const Traffic traffic = co_await std::move(sampling);
    state.notifier(trafficsProvider)->addTraffic(traffic);
    auto totalling = controller->getTotalTraffic(onlyProxy);
    const Traffic total = co_await std::move(totalling);
    state.notifier(totalTrafficProvider)->setState(total);
}

QCoro::Task<> CommonAction::autoCheckUpdate()
{
    UpdateCheck* check = hooks().updateCheck;
    if (!check || !container().read(appSettingProvider).autoCheckUpdate)
        co_return;
    auto checking = check->checkForUpdate();
    std::optional<UpdateCheckResult> result = co_await std::move(checking);
    check->checkUpdateResultHandle(std::move(result));
}

} // namespace quenzit
