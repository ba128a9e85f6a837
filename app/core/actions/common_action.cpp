/*
 * Toggles the run, steps the mode, samples traffic and checks for an update. State is read from
 * the container's holders and changes go back through their notifiers, while the kernel and the
 * update check are reached through ActionNotifier.
 */
#include "core/actions/common_action.h"

#include "common/time/run_detached.h"
#include "core/actions/setup_action.h"
#include "core/kernel/core_controller.h"
#include "providers/run_state_holders.h"
#include "providers/settings_holders.h"
#include "providers/traffic_holders.h"
#include "state/holder_base.h"

namespace quenzit {

void CommonAction::updateStart()
{
    // Any phase of a run but stopped is started: a start still applying the profile or waiting
    // for its kernel is stopped by the toggle too.
    const bool started = container().read(isStartProvider);
    runDetached(container().notifier(setupActionProvider)->updateStatus(!started));
}

void CommonAction::updateMode()
{
    // Steps from rule to global to direct and back to rule; the other fields are carried over
    // because the whole config is passed in and returned.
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

QCoro::Task<> CommonAction::updateTraffic()
{
    ProviderContainer& state = container();
    CoreController* controller = &this->controller();
    // Read once, so the sample and the total of one round use the same filter even if the setting
    // changes during an await.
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
    // A bare pointer used again after the await: the object has to outlive the request.
    UpdateCheck* check = hooks().updateCheck;
    if (!check || !container().read(appSettingProvider).autoCheckUpdate)
        co_return;
    auto checking = check->checkForUpdate();
    std::optional<UpdateCheckResult> result = co_await std::move(checking);
    // An empty result is passed on too; the handler decides whether there is anything to show.
    check->checkUpdateResultHandle(std::move(result));
}

} // namespace quenzit
