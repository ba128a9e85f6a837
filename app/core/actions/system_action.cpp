#include "core/actions/common_action.h"

#include "common/time/sleep.h"
#include "core/kernel/core_controller.h"
#include "providers/run_state_holders.h"
#include "providers/runtime_holders.h"
#include "providers/settings_holders.h"
#include "providers/state_services.h"
#include "state/holder_base.h"

#include <exception>
#include <stdexcept>

namespace quenzit {

namespace {

const char* systemActionBoolText(bool value)
{
    return value ? "true" : "false";
}

} // namespace

DesktopShell& SystemAction::shell() const
{
    DesktopShell* shell = container().read(desktopShellProvider);
    if (!shell)
        throw StateError("no desktop shell");
    return *shell;
}

QCoro::Task<> SystemAction::handleBackOrExit()
{
    ProviderContainer& state = container();
    if (state.read(backBlockProvider))
        co_return;
    if (state.read(appSettingProvider).minimizeOnExit) {
        DesktopShell& shell = this->shell();
        // A refused save does not keep the window up.
        shell.saveConfig(state.read(configProvider));
        shell.back();
        co_return;
    }
    co_await handleExit();
}

QCoro::Task<> SystemAction::handleExit()
{
    ProviderContainer& state = container();
    DesktopShell& shell = this->shell();
    const CoreLogSink log = hooks().log;
    // Never cancelled: the process ends by then whatever the steps below do.
    state.read(stateServicesProvider).timers->runAfter(kExitDeadline, [&shell] { shell.exit(); });

    std::exception_ptr failure;
    try {
        // Both requests go out before either is awaited; the plug-in's answer does not matter.
        auto clearing = shell.stopProxy();
        auto removing = shell.destroyTray();
        std::exception_ptr requestFailure;
        try {
            co_await std::move(clearing);
        } catch (...) {
            requestFailure = std::current_exception();
        }
        co_await std::move(removing);
        if (requestFailure)
            std::rethrow_exception(requestFailure);
        co_await shell.closeWindow();
        // Reached only now: making the kernel's facade may itself fail.
        co_await controller().destroy();
        if (log)
            log(LogLevel::info, "exit");
    } catch (...) {
        failure = std::current_exception();
    }
    shell.exit();
    if (failure)
        std::rethrow_exception(failure);
}

void SystemAction::updateTray()
{
    shell().updateTray(container().read(trayStateProvider));
}

void SystemAction::updateAutoLaunch()
{
    container().notifier(appSettingProvider)->update([](AppSettingProps props) {
        props.autoLaunch = !props.autoLaunch;
        return props;
    });
}

void SystemAction::updateSystemProxy()
{
    ProviderContainer& state = container();
    const bool old = state.read(networkSettingProvider).systemProxy;
    if (hooks().diagnostic) {
        hooks().diagnostic("ProxySwitch",
            std::string("toggle system proxy from=") + systemActionBoolText(old)
                + " to=" + systemActionBoolText(!old));
    }
    state.notifier(networkSettingProvider)->update([](NetworkProps props) {
        props.systemProxy = !props.systemProxy;
        return props;
    });
}

void SystemAction::updateTun()
{
    ProviderContainer& state = container();
    const bool old = state.read(patchClashConfigProvider).tun.enable;
    if (hooks().diagnostic) {
        hooks().diagnostic("TunSwitch",
            std::string("toggle tun from=") + systemActionBoolText(old)
                + " to=" + systemActionBoolText(!old));
    }
    state.notifier(patchClashConfigProvider)->update([](PatchClashConfig config) {
        config.tun.enable = !config.tun.enable;
        return config;
    });
}

QCoro::Task<> SystemAction::updateVisible()
{
    DesktopShell& shell = this->shell();
    if (shell.isWindowVisible())
        shell.hideWindow();
    else
        shell.showWindow();
    co_return;
}

QCoro::Task<> SystemAction::updateLocalIp()
{
    ProviderContainer& state = container();
    DesktopShell& shell = this->shell();
    auto notifier = state.notifier(localIpProvider);
    notifier->setState(std::nullopt);
    co_await sleepFor(*state.read(stateServicesProvider).timers, kLocalIpDelay);
    notifier->setState(shell.localIpAddress());
}

} // namespace quenzit
