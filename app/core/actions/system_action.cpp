#include "core/actions/system_action.h"

#include "common/time/run_detached.h"
#include "common/time/sleep.h"
#include "core/actions/setup_action.h"
#include "core/config/script_evaluation.h"
#include "core/kernel/core_controller.h"
#include "providers/layout_holders.h"
#include "providers/network_detection.h"
#include "providers/network_holders.h"
#include "providers/run_state_holders.h"
#include "providers/settings_holders.h"
#include "providers/state_services.h"
#include "state/holder_base.h"

#include <exception>
#include <optional>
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
    // Every step runs whatever became of the one before: a plug-in that fails to clear the system
    // proxy must not leave the kernel running. The first failure is raised once the exit is under
    // way.
    std::exception_ptr failure;
    const auto failed = [&failure, &log](const char* step) {
        if (!failure)
            failure = std::current_exception();
        if (!log)
            return;
        try {
            throw;
        } catch (const std::exception& error) {
            log(LogLevel::warning, std::string("exit: ") + step + " failed: " + error.what());
        } catch (...) {
            log(LogLevel::warning, std::string("exit: ") + step + " failed");
        }
    };

    // The run ends first, before anything is awaited: a listener answer the kernel has not given
    // yet, or the kernel's shutdown releasing it, must find the run over rather than move it to
    // connected and set the system proxy again after it was cleared below.
    try {
        runDetached(state.notifier(setupActionProvider)->endRun(SetupAction::RunEnd::exit));
    } catch (...) {
        failed("ending the run");
    }
    // An IP check under way would tell its outcome after the exit.
    state.notifier(networkDetectionProvider)->stopChecks();
    // An override script may run for a minute yet, and the process waits for its worker before it
    // ends: no evaluation is waited for from here on.
    ScriptCancellation::client().cancel();
    // Never cancelled: the process ends by then whatever the steps below do.
    state.read(stateServicesProvider).timers->runAfter(kExitDeadline, [&shell] { shell.exit(); });

    // Both requests go out before either is awaited; the plug-in's answer does not matter.
    std::optional<QCoro::Task<std::optional<bool>>> clearing;
    std::optional<QCoro::Task<>> removing;
    try {
        clearing.emplace(shell.stopProxy());
    } catch (...) {
        failed("clearing the system proxy");
    }
    try {
        removing.emplace(shell.destroyTray());
    } catch (...) {
        failed("removing the tray icon");
    }
    if (clearing) {
        try {
            co_await std::move(*clearing);
        } catch (...) {
            failed("clearing the system proxy");
        }
    }
    if (removing) {
        try {
            co_await std::move(*removing);
        } catch (...) {
            failed("removing the tray icon");
        }
    }
    try {
        co_await shell.closeWindow();
    } catch (...) {
        failed("closing the window");
    }
    try {
        // Reached only now: making the kernel's facade may itself fail.
        co_await controller().destroy();
    } catch (...) {
        failed("stopping the kernel");
    }
    if (log)
        log(LogLevel::info, "exit");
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
