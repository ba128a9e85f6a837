/*
 * Carries one profile form from opening to saving. Accepted editor text and picked files both end
 * up in pendingContent_, and whether it is set decides the path save takes: without it only the
 * record changes, or a download starts when the URL changed; with it the file is saved first and
 * the record follows. save applies the form's edits to the profile as stored at that moment, not
 * to the copy the form was opened with. Services come from the container, with app-wide instances
 * used when it names no global state or app path.
 */
#include "core/profiles/edit_profile_controller.h"

#include "common/files/app_path.h"
#include "common/pickers/picker.h"
#include "common/text/strict_decoding.h"
#include "common/time/run_detached.h"
#include "common/time/sleep.h"
#include "core/actions/action_hooks.h"
#include "core/actions/profiles_action.h"
#include "core/actions/setup_action.h"
#include "core/kernel/core_controller.h"
#include "core/profiles/profile_extension.h"
#include "l10n/current_app_localizations.h"
#include "providers/global_state.h"
#include "providers/profiles_holders.h"
#include "providers/state_services.h"
#include "state/holder_base.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>

namespace quenzit {

namespace {

using namespace std::chrono_literals;

GlobalState& editProfileGlobal(ProviderContainer& container)
{
    const auto hooks = container.read(actionHooksProvider);
    return hooks && hooks->global ? *hooks->global : GlobalState::instance();
}

const AppPath& editProfilePaths(ProviderContainer& container)
{
    const StateServices services = container.read(stateServicesProvider);
    return services.appPath ? *services.appPath : AppPath::instance();
}

Clock& editProfileClock(ProviderContainer& container)
{
    return *container.read(stateServicesProvider).clock;
}

// Uses the container's clock and not Qt's own, and drops anything finer than a millisecond.
QDateTime editProfileNow(ProviderContainer& container)
{
    const auto now = editProfileClock(container).now();
    return QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count());
}

// Unlike the global state and the paths, this has no app-wide fallback; without the hook it
// throws.
ProfileExtension& editProfileFiles(ProviderContainer& container)
{
    const auto hooks = container.read(actionHooksProvider);
    if (!hooks || !hooks->profileFiles)
        throw StateError("profile files are not available in this run");
    return *hooks->profileFiles;
}

std::optional<Profile> editProfileStored(ProviderContainer& container, std::int64_t id)
{
    const auto listed = container.read(profilesProvider);
    if (const Profile* found = getProfile(*listed, id))
        return *found;
    return std::nullopt;
}

} // namespace

// The form fields are copied from opened before it is moved into opened_. Members are initialised
// in declaration order, so opened_ must stay declared after them.
EditProfileController::EditProfileController(ProviderContainer& container, Profile opened)
    : label(opened.label)
    , url(opened.url)
    , autoUpdate(opened.autoUpdate)
    , intervalText(intervalMinutesText(opened.autoUpdateDuration))
    , container_(container)
    , opened_(std::move(opened))
    , alive_(std::make_shared<bool>(true))
{ }

// Coroutines that hold a copy of the flag can still read it after this object is gone.
EditProfileController::~EditProfileController()
{
    *alive_ = false;
}

// A missing file is created empty, so the form can show a size of 0 and a date. If that fails,
// fileInfo_ stays unset.
void EditProfileController::loadFileInfo()
{
    const QString path = editProfilePaths(container_).getProfilePath(opened_.id);
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile created(path);
        if (!created.open(QIODevice::WriteOnly))
            return;
    }
    const QFileInfo info(path);
    if (info.exists())
        fileInfo_ = FileInfo {info.size(), info.lastModified()};
}

std::optional<QString> EditProfileController::editorText()
{
    // The cache comes first so that text accepted in the editor but not yet saved is shown again,
    // not the file's.
    if (cachedText_)
        return cachedText_;
    QFile file(editProfilePaths(container_).getProfilePath(opened_.id));
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // fromUtf8 would quietly put replacement characters in place of bad bytes, and a later save
    // would write them back, so such a file must be stopped before the conversion.
    requireUtf8(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    cachedText_ = QString::fromUtf8(bytes);
    return cachedText_;
}

QCoro::Task<std::string> EditProfileController::validateEditorText(QString text)
{
    ProviderContainer& container = container_;
    GlobalState& global = editProfileGlobal(container);
    // The lambda captures the container and a copy of the text, not this, so the check does not
    // touch the controller if the form closes meanwhile.
    auto checking = global.safeRun(
        [&container, text]() -> QCoro::Task<std::string> {
            auto asking = kernelController(container).validateConfigWithData(text.toStdString());
            co_return co_await std::move(asking);
        },
        GuardOptions {false, currentAppLocalizations().tip().toStdString(), {}, {}});
    const auto verdict = co_await std::move(checking);
    co_return verdict.value_or(std::string());
}

void EditProfileController::stampFileInfo(std::int64_t size)
{
    // Only refreshes info that loadFileInfo has already set; otherwise it stays unset.
    if (fileInfo_)
        fileInfo_ = FileInfo {size, editProfileNow(container_)};
}

void EditProfileController::acceptEditorText(const QString& text)
{
    cachedText_ = text;
    pendingContent_ = text.toUtf8();
    // The size is in UTF-8 bytes, not characters: a single é counts as 2.
    stampFileInfo(pendingContent_->size());
}

void EditProfileController::takeUpload(QByteArray bytes)
{
    // Read before the move, after which the array's size can no longer be relied on.
    const auto size = bytes.size();
    pendingContent_ = std::move(bytes);
    stampFileInfo(size);
}

QCoro::Task<bool> EditProfileController::pickUpload()
{
    Picker* picker = container_.read(stateServicesProvider).picker;
    if (!picker)
        co_return false;
    // This copy outlives the controller, so the flag can be tested after the await before any
    // member is used.
    auto alive = alive_;
    auto picking
        = editProfileGlobal(container_).safeRun([picker]() -> QCoro::Task<std::optional<PickedFile>> {
              auto picking = picker->pickerFile(true);
              co_return co_await std::move(picking);
          });
    const auto picked = co_await std::move(picking);
    // The outer optional is empty when the guarded run gave no result, the inner one when no file
    // was picked; a picked file may also come without bytes.
    if (!*alive || !picked || !*picked || !(*picked)->bytes)
        co_return false;
    takeUpload(*(*picked)->bytes);
    co_return true;
}

bool EditProfileController::asksToDisableAutoUpdate() const
{
    // An automatic update could fetch over the content just supplied, so the question arises only
    // when such content, a URL and the switch are all present.
    return pendingContent_ && hasUrl() && !url.empty() && autoUpdate;
}

std::optional<Profile> EditProfileController::storedNow() const
{
    return editProfileStored(container_, opened_.id);
}

QCoro::Task<EditProfileController::SaveOutcome> EditProfileController::save(bool disableAutoUpdate)
{
    auto edits = editsFromForm(opened_, label, url, autoUpdate, intervalText);
    if (!edits)
        co_return SaveOutcome {};
    const auto stored = storedNow();
    // The profile was deleted while the form was open. Nothing is written, so it is not brought
    // back, and the form ends as after a finished save.
    if (!stored)
        co_return SaveOutcome {true, {}};
    // After the await below only this reference and local values are used, no members, so the save
    // can finish after the controller is destroyed.
    ProviderContainer& container = container_;
    const bool urlChanged = edits->url != opened_.url;

    if (!pendingContent_) {
        Profile edited = applyEdits(*stored, *edits);
        auto actions = container.notifier(profilesActionProvider);
        if (urlChanged) {
            // The download runs on after the form has gone.
            TimerSource& timers = *container.read(stateServicesProvider).timers;
            GlobalState& global = editProfileGlobal(container);
            // Everything is passed as a parameter because parameters are kept in the coroutine's
            // frame, while captures would die with this temporary lambda. The timers and global
            // state go in by reference and must outlive the download.
            runDetached([](TimerSource& timers, GlobalState& global, std::shared_ptr<ProfilesAction> actions,
                            Profile edited) -> QCoro::Task<> {
                co_await sleepFor(timers, 300ms);
                auto updating
                    = global.safeRun([actions, edited]() { return actions->updateProfile(edited); });
                co_await std::move(updating);
            }(timers, global, actions, std::move(edited)));
        } else {
            actions->putProfile(edited);
        }
        co_return SaveOutcome {true, {}};
    }

    // Only this path reads the flag; without new content it has no effect.
    if (disableAutoUpdate)
        edits->autoUpdate = false;
    // The new content takes the place of a download, so a changed URL does not start one here.
    const QByteArray content = *pendingContent_;
    Profile saved;
    try {
        auto saving = editProfileFiles(container).saveFile(applyEdits(*stored, *edits), content);
        saved = co_await std::move(saving);
    } catch (const ConfigRejectedError& rejected) {
        co_return SaveOutcome {false, rejected.what()};
    }
    // The file is written; the record is the one stored now with the edits and the new date.
    const auto latest = editProfileStored(container, saved.id);
    if (latest) {
        Profile next = applyEdits(*latest, *edits);
        next.lastUpdateDate = saved.lastUpdateDate;
        container.notifier(profilesActionProvider)->putProfile(next);
    } else {
        // Deleted while the content was checked: its file must not outlive it.
        QFile::remove(editProfilePaths(container).getProfilePath(saved.id));
    }
    co_return SaveOutcome {true, {}};
}

void EditProfileController::closed()
{
    if (closed_)
        return;
    // Set before the call, so that a second or nested call does not apply the profile again.
    closed_ = true;
    container_.notifier(setupActionProvider)->autoApplyProfile();
}

} // namespace quenzit
