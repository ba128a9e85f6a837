/*
 * Stores, downloads, refreshes and deletes profiles, and moves the current profile id along with
 * those changes. Edits go through the profile list holder; when the edited or refreshed profile is
 * the current one, the setup action is asked to apply it. Downloads and pickers suspend, so the
 * list and the current id are read again after a download instead of being carried over it. Files,
 * paths, log and global state come from the action hooks, and all but the profile files have a
 * fallback.
 */
#include "core/actions/profiles_action.h"

#include "common/diagnostics/exception_text.h"
#include "common/files/app_path.h"
#include "common/pickers/picker.h"
#include "common/time/run_detached.h"
#include "core/actions/setup_action.h"
#include "core/kernel/kernel_file_deletion.h"
#include "core/profiles/profile_extension.h"
#include "l10n/current_app_localizations.h"
#include "providers/busy_holders.h"
#include "providers/global_state.h"
#include "providers/layout_holders.h"
#include "providers/profiles_holders.h"
#include "providers/settings_holders.h"
#include "providers/state_services.h"
#include "state/holder_base.h"

#include <QFile>
#include <QMetaObject>
#include <QVariant>

#include <exception>

namespace quenzit {

namespace {

GlobalState& profilesActionGlobal(const ActionHooks& hooks)
{
    return hooks.global ? *hooks.global : GlobalState::instance();
}

const AppPath& profilesActionPaths(const ActionHooks& hooks)
{
    return hooks.paths ? *hooks.paths : AppPath::instance();
}

ProfileExtension& profilesActionFiles(const ActionHooks& hooks)
{
    // There is no default to fall back on here. Callers reach this inside their try block or
    // guarded task, so the error takes the same path as a failed download.
    if (!hooks.profileFiles)
        throw StateError("profile downloads are not available in this run");
    return *hooks.profileFiles;
}

void profilesActionLog(const ActionHooks& hooks, LogLevel level, const std::string& text)
{
    (hooks.log ? hooks.log : consoleCoreLog())(level, text);
}

std::string addProfileTitle()
{
    return currentAppLocalizations().addProfile().toStdString();
}

} // namespace

bool ProfilesAction::isDue(const Profile& profile, const QDateTime& now)
{
    // A profile that has never been updated is due at once, whatever its interval.
    if (!profile.lastUpdateDate)
        return true;
    // In microseconds, so that a duration below a millisecond still counts.
    const std::int64_t dueAt
        = profile.lastUpdateDate->toMSecsSinceEpoch() * 1000 + profile.autoUpdateDuration.count();
    // Strictly earlier: with a last update at 1000 ms and an interval of 500 microseconds, dueAt
    // is 1000500, so it is not due at 1000 ms (1000000) but is at 1001 ms (1001000).
    return dueAt < now.toMSecsSinceEpoch() * 1000;
}

void ProfilesAction::putProfile(const Profile& profile)
{
    container().notifier(profilesProvider)->put(profile);
    // Only an empty selection is filled, so adding a further profile leaves the user's current one
    // alone.
    if (!container().read(currentProfileIdProvider)) {
        container().notifier(currentProfileIdProvider)->update([id = profile.id](auto) {
            return std::optional<std::int64_t>(id);
        });
    }
}

void ProfilesAction::setProfileAndAutoApply(const Profile& profile)
{
    container().notifier(profilesProvider)->put(profile);
    // An edit to another profile is only stored. With no current profile the comparison is false
    // too, and nothing is applied.
    if (container().read(currentProfileIdProvider) == profile.id)
        container().notifier(setupActionProvider)->applyProfileDebounce(false, false);
}

QCoro::Task<> ProfilesAction::updateProfile(Profile profile, bool showLoading)
{
    ProviderContainer& state = container();
    const ActionHooks& services = hooks();
    // The key and the id are taken now because the profile is moved into the download below.
    const std::string flag = updatingKey(profile);
    const std::int64_t id = profile.id;
    if (showLoading)
        state.notifier(isUpdatingProvider(flag))->update([](bool) { return true; });

    // Held rather than left to propagate, so that the busy flag is cleared before the caller sees
    // the error.
    std::exception_ptr failure;
    std::optional<Profile> updated;
    try {
        // Stored before the download, so the caller's edits are in the list even when the download
        // fails.
        state.notifier(profilesProvider)->put(profile);
        auto downloading = profilesActionFiles(services).update(std::move(profile));
        updated = co_await std::move(downloading);
    } catch (...) {
        failure = std::current_exception();
    }

    if (updated) {
        // Read after the wait: the user may have changed the list while the download ran.
        const auto listed = state.read(profilesProvider);
        const bool stillThere = std::any_of(
            listed->begin(), listed->end(), [id](const Profile& each) { return each.id == id; });
        if (!stillThere) {
            // Deleted while downloading: its file must not outlive it.
            QFile::remove(profilesActionPaths(services).getProfilePath(id));
        } else {
            state.notifier(profilesProvider)->put(*updated);
            // The selection is compared as it is now, so a profile the user switched away from
            // during the download is stored but not applied.
            if (state.read(currentProfileIdProvider) == id)
                state.notifier(setupActionProvider)->applyProfileDebounce(false, true);
        }
    }
    // Reached on success, on failure and for a deleted profile alike; without it the profile would
    // go on showing as updating.
    state.notifier(isUpdatingProvider(flag))->update([](bool) { return false; });
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> ProfilesAction::autoUpdateProfiles()
{
    ProviderContainer& state = container();
    const ActionHooks& services = hooks();
    // A copy: the list changes under the walk as each update is stored.
    const std::vector<Profile> profiles = *state.read(profilesProvider);
    // One profile at a time, each awaited before the next is looked at.
    for (const Profile& profile : profiles) {
        if (!profile.autoUpdate)
            continue;
        // The time is taken afresh for each profile, since the downloads before it may have lasted
        // a while.
        const Clock& clock = *state.read(stateServicesProvider).clock;
        if (!isDue(profile, QDateTime::fromMSecsSinceEpoch(clock.epochMilliseconds())))
            continue;
        if (profile.url.empty())
            continue;
        // A failure ends only this profile's update: it is logged and the walk goes on.
        try {
            auto updating = updateProfile(profile);
            co_await std::move(updating);
        } catch (...) {
            profilesActionLog(services, LogLevel::warning, exceptionText(std::current_exception()));
        }
    }
}

QCoro::Task<> ProfilesAction::addProfileFormURL(std::string url)
{
    const ActionHooks& services = hooks();
    GlobalState& global = profilesActionGlobal(services);
    popRoutesAboveFirst(global.navigatorKey.data());
    container().notifier(currentPageLabelProvider)->toProfiles();
    auto running = global.loadingRun(
        [&services, url = std::move(url)]() -> QCoro::Task<Profile> {
            auto downloading = profilesActionFiles(services).update(Profile::normal({}, url));
            co_return co_await std::move(downloading);
        },
        LoadingTag::profiles, false, addProfileTitle());
    const auto added = co_await std::move(running);
    // Without a profile from the run, neither the list nor the selection changes.
    if (added)
        putProfile(*added);
}

QCoro::Task<> ProfilesAction::addProfileFormFile()
{
    ProviderContainer& state = container();
    const ActionHooks& services = hooks();
    GlobalState& global = profilesActionGlobal(services);
    Picker* picker = state.read(stateServicesProvider).picker;
    auto picking = global.safeRun([picker]() -> QCoro::Task<std::optional<PickedFile>> {
        // Thrown inside the guarded task, so a missing picker is handled like any other picking
        // error.
        if (!picker)
            throw StateError("file picking is not available in this run");
        auto asking = picker->pickerFile();
        co_return co_await std::move(asking);
    });
    const auto picked = co_await std::move(picking);
    // The outer optional is empty when the guarded run gave no result, the inner one when no file
    // was picked. Leaving here, before any navigation, keeps the user on the page they were on.
    if (!picked || !*picked || !(*picked)->bytes || (*picked)->bytes->isEmpty())
        co_return;
    const PickedFile file = **picked;

    popRoutesAboveFirst(global.navigatorKey.data());
    state.notifier(currentPageLabelProvider)->toProfiles();
    auto running = global.loadingRun(
        [&services, file]() -> QCoro::Task<Profile> {
            auto saving = profilesActionFiles(services).saveFile(
                Profile::normal(file.name.toStdString()), *file.bytes);
            co_return co_await std::move(saving);
        },
        LoadingTag::profiles, false, addProfileTitle());
    const auto added = co_await std::move(running);
    if (added)
        putProfile(*added);
}

QCoro::Task<> ProfilesAction::addProfileFormQrCode()
{
    GlobalState& global = profilesActionGlobal(hooks());
    Picker* picker = container().read(stateServicesProvider).picker;
    auto picking = global.safeRun([picker]() -> QCoro::Task<std::optional<std::string>> {
        if (!picker)
            throw StateError("image picking is not available in this run");
        auto asking = picker->pickerConfigQRCode();
        co_return co_await std::move(asking);
    });
    const auto url = co_await std::move(picking);
    // Detached: this task ends once the code is read, while the download goes on by itself.
    if (url && *url && !(*url)->empty())
        runDetached(addProfileFormURL(**url));
}

QCoro::Task<> ProfilesAction::deleteProfile(std::int64_t id)
{
    ProviderContainer& state = container();
    // Removed from the list before its files, so an update still downloading finds it gone and
    // deletes what it wrote.
    state.notifier(profilesProvider)->del(id);
    runDetached(clearEffect(id));
    if (state.read(currentProfileIdProvider) != id)
        co_return;
    // Read after the removal, so the first entry is a remaining profile: deleting current profile
    // 1 from 1, 2, 3 selects 2.
    const auto remaining = state.read(profilesProvider);
    if (!remaining->empty()) {
        state.notifier(currentProfileIdProvider)->update([next = remaining->front().id](auto) {
            return std::optional<std::int64_t>(next);
        });
        co_return;
    }
    // The last profile is gone: the selection is emptied first, then the stop is awaited. The next
    // profile added becomes current through putProfile.
    state.notifier(currentProfileIdProvider)->update([](auto) { return std::optional<std::int64_t>(); });
    auto stopping = state.notifier(setupActionProvider)->updateStatus(false);
    co_await std::move(stopping);
}

QCoro::Task<> ProfilesAction::clearEffect(std::int64_t id)
{
    const ActionHooks& services = hooks();
    const AppPath& paths = profilesActionPaths(services);
    QFile::remove(paths.getProfilePath(id));
    auto deleting = deleteThroughKernel(controller(), paths.getProvidersDirPath(id));
    // The failure comes back as text, empty on success. It is only logged, as the profile has
    // already left the list.
    const std::string failure = co_await std::move(deleting);
    if (!failure.empty())
        profilesActionLog(services, LogLevel::warning, failure);
}

void ProfilesAction::updateCurrentSelectedMap(const std::string& groupName, const std::string& proxyName)
{
    std::optional<Profile> current = currentProfileOf(container());
    // A copy: the new choice reaches the list only through the put below.
    if (!current)
        return;
    const std::string* stored = current->selectedMap.find(groupName);
    // Choosing the same proxy again leaves the list untouched.
    if (stored && *stored == proxyName)
        return;
    current->selectedMap.set(groupName, proxyName);
    container().notifier(profilesProvider)->put(*current);
}

void popRoutesAboveFirst(QObject* window)
{
    if (!window)
        return;
    QObject* navigator = nullptr;
    for (QObject* child : window->findChildren<QObject*>()) {
        // An object without this property yields an invalid variant, which reads as false, so only
        // a marked navigator matches.
        if (child->property("baseNavigator").toBool()) {
            navigator = child;
            break;
        }
    }
    if (!navigator)
        return;
    // Bounded: a page that refuses to go must not hold the loop.
    for (int i = 0; i < 64 && navigator->property("depth").toInt() > 1; ++i) {
        // From a depth of 4, three pops leave the first page. The loop also ends when the call
        // cannot be made or its result does not read as true.
        QVariant popped;
        if (!QMetaObject::invokeMethod(
                navigator, "popPage", Q_RETURN_ARG(QVariant, popped), Q_ARG(QVariant, QVariant()))
            || !popped.toBool())
            break;
    }
}

} // namespace quenzit
