/*
 * Carries out the actions of the profile list, reaching stored state and other actions through the
 * provider container. Refreshes go through updater_ and bulk failures through report_, for which
 * the constructor supplies defaults when none are passed. A bulk refresh starts one task per
 * profile, gathers their failures and uses busy_ to keep a second run out; a single sync and the
 * export leave their failures to safeRun. Coroutines here may resume after the controller is gone,
 * so they work on copies taken before their first wait.
 */
#include "core/profiles/profiles_page_controller.h"

#include "common/diagnostics/exception_text.h"
#include "common/files/app_path.h"
#include "common/files/atomic_file.h"
#include "common/pickers/picker.h"
#include "common/time/run_detached.h"
#include "core/actions/action_hooks.h"
#include "core/actions/profiles_action.h"
#include "core/profiles/account_profile_refresh.h"
#include "core/profiles/profile_form_rules.h"
#include "l10n/current_app_localizations.h"
#include "providers/global_state.h"
#include "providers/profiles_holders.h"
#include "providers/settings_holders.h"
#include "providers/state_services.h"
#include "state/holder_base.h"

#include <QFile>

namespace quenzit {

namespace {

// The instance from the hooks wins; the process-wide one serves when there are no hooks or they
// carry none.
GlobalState& profilesPageGlobal(ProviderContainer& container)
{
    const auto hooks = container.read(actionHooksProvider);
    return hooks && hooks->global ? *hooks->global : GlobalState::instance();
}

std::string profilesPageTipTitle()
{
    return currentAppLocalizations().tip().toStdString();
}

} // namespace

ProfilesPageController::ProfilesPageController(
    ProviderContainer& container, Updater updater, FailureReport report)
    : container_(container)
    , updater_(std::move(updater))
    , report_(std::move(report))
    , busy_(std::make_shared<bool>(false))
{
    if (!updater_) {
        // Captures the container, not this, so a refresh can go on after the controller is
        // destroyed, though not after the container is. The capture is read before the first
        // suspension. The account module is looked up on each call, so one registered later is
        // still used.
        updater_ = [&container](Profile profile) -> QCoro::Task<> {
            if (AccountProfileRefresh* account = accountProfileRefresh()) {
                auto refreshing = account->updateProfileWithLatestUrl(std::move(profile));
                co_await std::move(refreshing);
                co_return;
            }
            auto refreshing = container.notifier(profilesActionProvider)->updateProfile(std::move(profile));
            co_await std::move(refreshing);
        };
    }
    if (!report_) {
        report_ = [&container](std::vector<UpdatingMessage> messages) {
            GlobalState& global = profilesPageGlobal(container);
            // A report returns nothing to wait for, so the dialog runs detached. The lambda
            // captures nothing and takes the messages as a parameter, which keeps them in the
            // coroutine's own frame while the dialog is open.
            runDetached([](GlobalState& global, std::vector<UpdatingMessage> messages) -> QCoro::Task<> {
                auto showing = global.showAllUpdatingMessagesDialog(std::move(messages));
                co_await std::move(showing);
            }(global, std::move(messages)));
        };
    }
}

ProfilesPageController::~ProfilesPageController() = default;

QCoro::Task<> ProfilesPageController::updateProfiles(std::vector<Profile> shown)
{
    if (*busy_)
        co_return;
    // The local pointer keeps the flag alive for the reset at the end, when busy_ itself may be
    // gone. No wait lies between the test and the set, so a second call cannot slip in between.
    auto busy = busy_;
    *busy = true;
    auto failures = std::make_shared<std::vector<UpdatingMessage>>();
    // Captures nothing: the updater, profile and failure list are by-value parameters, so each
    // task owns what it needs until its refresh ends.
    auto one = [](Updater updater, Profile profile,
                   std::shared_ptr<std::vector<UpdatingMessage>> failures) -> QCoro::Task<> {
        // Taken first because the profile is moved into the updater below.
        const std::string label = realLabel(profile);
        std::exception_ptr failure;
        try {
            auto refreshing = updater(std::move(profile));
            co_await std::move(refreshing);
        } catch (...) {
            failure = std::current_exception();
        }
        // The exception becomes a list entry instead of leaving the task, so one failed profile
        // does not stop the waiting for the others. Entries are in the order the refreshes failed,
        // not the order of the list.
        if (failure)
            failures->push_back(UpdatingMessage {label, exceptionText(failure)});
    };
    // Tasks start running when made, so all refreshes run together; the loop only waits.
    std::vector<QCoro::Task<>> running;
    for (Profile& profile : shown) {
        if (profile.url.empty())
            continue;
        running.push_back(one(updater_, std::move(profile), failures));
    }
    // Copied before the first wait, since report_ may be gone once the loop resumes.
    FailureReport report = report_;
    for (auto& task : running)
        co_await std::move(task);
    // The default report only starts the dialog, so busy is cleared without waiting for the user
    // to close it.
    if (!failures->empty())
        report(*failures);
    *busy = false;
}

QCoro::Task<> ProfilesPageController::syncProfile(Profile profile)
{
    if (profile.url.empty())
        co_return;
    Updater updater = updater_;
    // The leading false selects the message dialog; the export passes true for a status message.
    // The lambda holds its own updater and profile, independent of the controller.
    auto guarded = profilesPageGlobal(container_)
                       .safeRun([updater, profile]() { return updater(profile); },
                           GuardOptions {false, profilesPageTipTitle(), {}, {}});
    co_await std::move(guarded);
}

QCoro::Task<bool> ProfilesPageController::exportFile(Profile profile)
{
    // A local reference lets the lambda capture the container without capturing this.
    ProviderContainer& container = container_;
    auto guarded = profilesPageGlobal(container).safeRun(
        [&container, profile]() -> QCoro::Task<bool> {
            const StateServices services = container.read(stateServicesProvider);
            const AppPath& paths = services.appPath ? *services.appPath : AppPath::instance();
            // The file is read before the picker opens, so an unreadable one fails without first
            // asking the user for a place.
            QFile file(paths.getProfilePath(profile.id));
            if (!file.open(QIODevice::ReadOnly))
                throw FileError(
                    "cannot read " + file.fileName().toStdString() + ": " + file.errorString().toStdString());
            const QByteArray bytes = file.readAll();
            if (!services.picker)
                throw StateError("no file picker in this run");
            auto saving = services.picker->saveFile(exportFileName(profile), bytes);
            const auto chosen = co_await std::move(saving);
            co_return chosen.has_value();
        },
        GuardOptions {true, profilesPageTipTitle(), {}, {}});
    const auto saved = co_await std::move(guarded);
    // A failed run yields no value and counts as not saved, the same result as a dismissed picker.
    co_return saved.value_or(false);
}

void ProfilesPageController::saveOrder(const std::vector<std::int64_t>& ids)
{
    const auto stored = container_.read(profilesProvider);
    container_.notifier(profilesProvider)->reorder(reorderedByIds(*stored, ids));
}

void ProfilesPageController::select(std::int64_t id)
{
    // The previous selection is ignored, and the id is stored without checking that a profile has
    // it.
    container_.notifier(currentProfileIdProvider)->update([id](auto) {
        return std::optional<std::int64_t>(id);
    });
}

QCoro::Task<> ProfilesPageController::deleteProfile(std::int64_t id)
{
    // No safeRun here: an exception from the action reaches whoever awaits this task.
    auto deleting = container_.notifier(profilesActionProvider)->deleteProfile(id);
    co_await std::move(deleting);
}

} // namespace quenzit
