/*
 * Carries out the account client's requests on the rest of the app: starting and stopping the
 * connection, switching mode and page, signing out, and showing update results. State is written
 * straight to the providers in the container, while actions with outside effects go through the
 * replaceable functions in AccelControllerOps, which `of` binds to the app's own setup action.
 * AccelUpdateCheck joins the module's update check to the controller's dialogs.
 */
#include "accel/controller/accel_controller.h"

#include "accel/accel_module.h"
#include "common/files/app_path.h"
#include "common/log/common_print.h"
#include "common/time/run_detached.h"
#include "common/time/with_timeout.h"
#include "core/actions/setup_action.h"
#include "core/kernel/core_controller.h"
#include "providers/kernel_state_holders.h"
#include "providers/layout_holders.h"
#include "providers/log_holders.h"
#include "providers/profiles_holders.h"
#include "providers/settings_holders.h"
#include "providers/traffic_holders.h"

#include <QFile>
#include <QVariantMap>

#include <exception>
#include <utility>
#include <vector>

namespace quenzit {

namespace {

// The stop's failure text; empty when it stopped.
QCoro::Task<std::string> accelStopText(std::function<QCoro::Task<>()> stop)
{
    try {
        co_await stop();
    } catch (const std::exception& failure) {
        // An empty text means success to the caller, so an exception without a message needs a
        // text of its own.
        co_return std::string(failure.what()).empty() ? std::string("unknown error") : failure.what();
    } catch (...) {
        co_return std::string("unknown error");
    }
    co_return std::string();
}

// Returns a reference to the one static slot, so install can write what instance reads; it is null
// until something is installed.
AccelController*& installedAccelController()
{
    static AccelController* controller = nullptr;
    return controller;
}

} // namespace

// Only the pointer is kept, with no ownership: the controller must outlive its use through
// instance, or be replaced here by null first.
void AccelController::install(AccelController* controller)
{
    installedAccelController() = controller;
}

AccelController* AccelController::instance()
{
    return installedAccelController();
}

AccelControllerOps AccelControllerOps::of(ProviderContainer& container)
{
    AccelControllerOps ops;
    // The container is captured by reference and must outlive these functions. The notifier is
    // looked up on each call, not held.
    ops.updateStatus = [&container](bool isStart) {
        return container.notifier(setupActionProvider)->updateStatus(isStart);
    };
    // The sign-out ends the run as every end does: its end asks the kernel to stop listening and
    // reset the traffic only when one is up to take them.
    ops.handleStop = [&container] {
        return container.notifier(setupActionProvider)->endRun(SetupAction::RunEnd::signOut);
    };
    // handleFullLogout calls this without a check, so it must hold something callable even with
    // nothing left to do.
    ops.resetTraffic = [] {};
    ops.changeMode = [&container](Mode mode) { container.notifier(setupActionProvider)->changeMode(mode); };
    ops.profilePath = [](std::int64_t id) { return AppPath::instance().getProfilePath(id); };
    ops.log = [](std::string_view line, LogLevel level) { commonPrint().log(line, level); };
    return ops;
}

AccelController::AccelController(ProviderContainer& container, GlobalState& global, AccelControllerOps ops,
    TimerSource& timers, UrlLauncher& launcher)
    : container_(container)
    , global_(global)
    , ops_(std::move(ops))
    , timers_(timers)
    , launcher_(launcher)
{ }

// Starting first switches the system proxy setting on, so the setting is in place before the run
// begins; it is written only if it was off. Stopping leaves the setting as it is.
QCoro::Task<> AccelController::updateStatus(bool isStart)
{
    if (isStart) {
        const NetworkProps network = container_.read(networkSettingProvider);
        if (!network.systemProxy) {
            NetworkProps on = network;
            on.systemProxy = true;
            container_.notifier(networkSettingProvider)->setState(on);
        }
    }
    co_await ops_.updateStatus(isStart);
}

void AccelController::changeMode(Mode mode)
{
    ops_.changeMode(mode);
}

// Changes the one flag on a copy of the current configuration and hands that back, so the other
// fields keep their values.
void AccelController::setTunEnable(bool enable)
{
    container_.notifier(patchClashConfigProvider)->update([enable](PatchClashConfig config) {
        config.tun.enable = enable;
        return config;
    });
}

void AccelController::toPage(PageLabel label)
{
    container_.notifier(currentPageLabelProvider)->setState(label);
}

// Stops the connection first, then clears traffic, profiles and the remaining session state. A
// stop that fails or times out, a failed traffic reset and a profile file that cannot be removed
// are logged as warnings, and the sign-out carries on.
QCoro::Task<> AccelController::handleFullLogout()
{
    ops_.log("[Logout] 开始退出登录流程", LogLevel::info);
    // A kernel that does not answer must not keep the user signed in: the stop goes on alone.
    auto stopping = withTimeout<std::string>(timers_, accelStopText(ops_.handleStop), kStopLimit,
        [] { return std::string("no answer within 3 s"); });
    // A failed stop and a timeout both arrive here as non-empty text; after the limit it is the
    // handler's "no answer within 3 s".
    if (const std::string failure = co_await std::move(stopping); !failure.empty())
        ops_.log("[Logout] 停止连接失败: " + failure, LogLevel::warning);
    try {
        ops_.resetTraffic();
    } catch (const std::exception& failure) {
        ops_.log(std::string("[Logout] 重置流量失败: ") + failure.what(), LogLevel::warning);
    }

    container_.notifier(trafficsProvider)->clear();
    container_.notifier(totalTrafficProvider)->setState(Traffic {});

    // A copy of the list, because the second loop deletes from the provider while going through
    // it.
    const std::vector<Profile> profiles = container_.read(profilesProvider).get();
    for (const Profile& profile : profiles) {
        QFile file(ops_.profilePath(profile.id));
        // A file that is already missing counts as removed and writes no warning.
        if (file.exists() && !file.remove())
            ops_.log("[Logout] 删除配置文件失败: " + file.errorString().toStdString(), LogLevel::warning);
    }
    for (const Profile& profile : profiles)
        container_.notifier(profilesProvider)->del(profile.id);

    // The selected id would otherwise still name a profile deleted just above.
    container_.notifier(currentProfileIdProvider)->setState(std::nullopt);
    container_.notifier(groupsProvider)->setState(Shared<std::vector<Group>>(std::vector<Group> {}));
    container_.notifier(delayDataSourceProvider)->setState(Shared<DelayMap>(DelayMap {}));
    // Logs and requests are replaced by new empty lists with the capacity kListSize.
    container_.notifier(logsProvider)->setState(Shared(FixedList<Log>(static_cast<int>(kListSize))));
    container_.notifier(requestsProvider)
        ->setState(Shared(FixedList<TrackerInfo>(static_cast<int>(kListSize))));
    // The next sign-in opens the shell on the home, not on the user centre this one ended on.
    container_.notifier(currentPageLabelProvider)->setState(PageLabel::home);
    ops_.log("[Logout] 退出登录完成", LogLevel::info);
}

// An available update leads to the update dialog whatever `handleError` says. Otherwise that flag
// decides whether the user hears anything: no result shows the check as failed, a result without
// an update shows it as completed.
QCoro::Task<> AccelController::checkUpdateResultHandle(
    std::optional<UpdateCheckResult> result, bool handleError)
{
    if (result && result->hasUpdate) {
        // A dialog closed without an answer gives none, which counts as a refusal below.
        const std::optional<bool> go
            = co_await showUpdateDialog(result->forceUpdate, result->latestVersion, result->notes);
        // Only web addresses leave the app; the launcher refuses anything else.
        if (go.value_or(false) && !result->downloadUrl.empty())
            launcher_.launch(result->downloadUrl);
        co_return;
    }
    if (handleError)
        co_await showCheckResultDialog(!result.has_value());
}

// None means that there was no host to show the dialog or that it closed without a value; false is
// an explicit answer.
QCoro::Task<std::optional<bool>> AccelController::showUpdateDialog(
    bool forceUpdate, std::string latestVersion, std::string notes)
{
    if (!global_.dialogHost())
        co_return std::nullopt;
    // The dialog itself ignores taps outside when the update is forced.
    QVariantMap properties;
    properties.insert(QStringLiteral("forceUpdate"), forceUpdate);
    properties.insert(QStringLiteral("latestVersion"), QString::fromStdString(latestVersion));
    properties.insert(QStringLiteral("notes"), QString::fromStdString(notes));
    auto showing = global_.showCommonDialog(QString(kUpdateDialog), properties);
    const QVariant closed = co_await std::move(showing);
    // Tested before toBool, which would turn a missing value into false.
    if (!closed.isValid() || closed.isNull())
        co_return std::nullopt;
    co_return closed.toBool();
}

QCoro::Task<> AccelController::showCheckResultDialog(bool failed)
{
    // Without a host there is nothing to show the result on, so the call completes silently.
    if (!global_.dialogHost())
        co_return;
    // Named first: GCC 12 cannot keep a braced map of literals alive across co_await.
    QVariantMap properties;
    properties.insert(QStringLiteral("failed"), failed);
    auto showing = global_.showCommonDialog(QString(kCheckResultDialog), properties);
    co_await std::move(showing);
}

AccelUpdateCheck::AccelUpdateCheck(AccelModule& module, AccelController& controller)
    : module_(module)
    , controller_(controller)
{ }

QCoro::Task<std::optional<UpdateCheckResult>> AccelUpdateCheck::checkForUpdate()
{
    return module_.checkForUpdate();
}

// Returns without waiting for the user. The detached task keeps using the controller, which must
// therefore outlive the open dialog. `handleError` is not passed, so its declared default applies.
void AccelUpdateCheck::checkUpdateResultHandle(std::optional<UpdateCheckResult> result)
{
    runDetached(controller_.checkUpdateResultHandle(std::move(result)));
}

} // namespace quenzit
