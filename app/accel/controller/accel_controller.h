#pragma once

#include "common/http/update_check_result.h"
#include "common/log/log.h"
#include "common/system/url_launcher.h"
#include "common/time/timer_source.h"
#include "core/actions/action_hooks.h"
#include "enum/runtime_enums.h"
#include "models/profile/profile.h"
#include "providers/global_state.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quenzit {

class AccelModule;
class ProviderContainer;

// The shell's actions as the account module reaches them. The running app's come from the
// container's SetupAction, the kernel facade and the app log (AccelControllerOps::of); tests
// give their own.
struct AccelControllerOps {
    std::function<QCoro::Task<>(bool isStart)> updateStatus;
    std::function<QCoro::Task<>()> handleStop;
    std::function<void()> resetTraffic;
    std::function<void(Mode)> changeMode;
    std::function<QString(std::int64_t profileId)> profilePath;
    std::function<void(std::string_view line, LogLevel level)> log;

    static AccelControllerOps of(ProviderContainer& container);
};

// The account module's access to the shell: start and stop, routing mode, page switch, the wipe
// at sign-out, the update dialogs and the guarded run. Holds no state of its own.
class AccelController {
public:
    static constexpr std::chrono::milliseconds kStopLimit {3000};
    static constexpr std::size_t kListSize = 500;
    static constexpr const char* kUpdateDialog
        = "qrc:/qt/qml/Quenzit/qml/accel/controller/AccelUpdateDialog.qml";
    static constexpr const char* kCheckResultDialog
        = "qrc:/qt/qml/Quenzit/qml/accel/controller/AccelCheckResultDialog.qml";

    AccelController(ProviderContainer& container, GlobalState& global, AccelControllerOps ops,
        TimerSource& timers, UrlLauncher& launcher);

    // The running app's, set at start-up (null ends it); the account screens reach it here.
    static void install(AccelController* controller);
    static AccelController* instance();

    // Starting stores the system proxy on first (stopping leaves it), then starts or stops.
    QCoro::Task<> updateStatus(bool isStart);
    void changeMode(Mode mode);
    // Switches TUN as the network settings' switch does: only tun.enable of the settings changes.
    void setTunEnable(bool enable);
    void toPage(PageLabel label);
    // Stops (at most kStopLimit), resets the traffic and deletes every profile with its file,
    // then clears the run's lists. Each failing step is logged and the wipe goes on.
    QCoro::Task<> handleFullLogout();
    // The update dialog when the result names an update; with `handleError` the check-result
    // dialog otherwise (failed when there is no result).
    QCoro::Task<> checkUpdateResultHandle(std::optional<UpdateCheckResult> result, bool handleError = false);

    // The action under GlobalState's guard; with `needLoading` silent and with the proxies busy
    // indicator on. None when it failed.
    template <class Action>
    auto safeRun(Action action, bool needLoading = false, bool silence = true,
        std::optional<std::string> title = std::nullopt)
        -> QCoro::Task<GuardResult<typename decltype(action())::value_type>>
    {
        if (needLoading) {
            auto guarded = global_.loadingRun(std::move(action), LoadingTag::proxies, true, std::move(title));
            co_return co_await std::move(guarded);
        }
        auto guarded = global_.safeRun(std::move(action), GuardOptions {silence, std::move(title), {}, {}});
        co_return co_await std::move(guarded);
    }

    // True: go to download; false: cancel; none: dismissed, or no window to show it in.
    QCoro::Task<std::optional<bool>> showUpdateDialog(
        bool forceUpdate, std::string latestVersion, std::string notes);
    QCoro::Task<> showCheckResultDialog(bool failed);

private:
    ProviderContainer& container_;
    GlobalState& global_;
    AccelControllerOps ops_;
    TimerSource& timers_;
    UrlLauncher& launcher_;
};

// The start-up update check of the action hooks, answered by the account module and this
// controller.
class AccelUpdateCheck final : public UpdateCheck {
public:
    AccelUpdateCheck(AccelModule& module, AccelController& controller);
    QCoro::Task<std::optional<UpdateCheckResult>> checkForUpdate() override;
    void checkUpdateResultHandle(std::optional<UpdateCheckResult> result) override;

private:
    AccelModule& module_;
    AccelController& controller_;
};

} // namespace quenzit
