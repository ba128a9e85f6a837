#include "core/actions/store_action.h"

#include "common/files/app_path.h"
#include "common/time/run_detached.h"
#include "core/actions/core_action.h"
#include "core/actions/setup_action.h"
#include "core/actions/system_action.h"
#include "core/kernel/kernel_file_deletion.h"
#include "core/storage/preferences.h"
#include "database/database.h"
#include "providers/database_lists.h"
#include "providers/profiles_holders.h"
#include "providers/settings_holders.h"
#include "state/async_read.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace quenzit {

namespace {

Debouncer& storeActionDebouncer(const ActionHooks& hooks)
{
    return hooks.debouncer ? *hooks.debouncer : debouncer();
}

const AppPath& storeActionPaths(const ActionHooks& hooks)
{
    return hooks.paths ? *hooks.paths : AppPath::instance();
}

// A whole decimal number, nothing around it.
std::optional<std::int64_t> storeActionIdOf(const QString& text)
{
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    if (!ok || text.isEmpty() || text.front() == u'+' || text.front().isSpace() || text.back().isSpace())
        return std::nullopt;
    return std::int64_t(value);
}

} // namespace

void StoreAction::savePreferencesDebounce()
{
    storeActionDebouncer(hooks()).call(FunctionTag::savePreferences, [this] { saveNow(); });
}

void StoreAction::flushPendingSave()
{
    Debouncer& debounced = storeActionDebouncer(hooks());
    if (!debounced.isPending(FunctionTag::savePreferences))
        return;
    debounced.cancel(FunctionTag::savePreferences);
    saveNow();
}

void StoreAction::saveNow()
{
    Preferences* preferences = container().read(storeServicesProvider)->preferences;
    if (!preferences)
        return;
    // Read when the save runs, not when it was asked for: the latest settings win.
    preferences->saveConfig(container().read(configProvider));
}

std::vector<QString> scanDirectory(const QString& directory, const std::set<std::int64_t>& ids)
{
    std::vector<QString> orphans;
    if (!QFileInfo(directory).isDir())
        return orphans;
    // Direct entries only; a link is never followed, so neither is a linked directory.
    QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks;
    QDirIterator entries(directory, filters, QDirIterator::NoIteratorFlags);
    std::vector<QString> found;
    while (entries.hasNext())
        found.push_back(entries.next());
    // Links to files count as files of the directory too; only what they point at stays.
    QDirIterator links(directory, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::NoIteratorFlags);
    while (links.hasNext()) {
        const QString path = links.next();
        const QFileInfo info(path);
        if (info.isSymLink() && !info.isDir())
            found.push_back(path);
    }
    std::sort(found.begin(), found.end());
    for (const QString& path : found) {
        const auto id = storeActionIdOf(QFileInfo(path).completeBaseName());
        if (!id || !ids.count(*id))
            orphans.push_back(path);
    }
    return orphans;
}

QCoro::Task<std::vector<QString>> shakingProfileTask(
    const AppPath& paths, std::set<std::int64_t> profileIds, std::set<std::int64_t> scriptIds)
{
    QFuture<std::vector<QString>> scanning = QtConcurrent::run(
        [profiles = paths.profilesPath(), providers = paths.getProvidersRootPath(),
            scripts = paths.scriptsDirPath(), profileIds = std::move(profileIds),
            scriptIds = std::move(scriptIds)] {
            std::vector<QString> orphans = scanDirectory(profiles, profileIds);
            for (const auto& list : {scanDirectory(providers, profileIds), scanDirectory(scripts, scriptIds)})
                orphans.insert(orphans.end(), list.begin(), list.end());
            return orphans;
        });
    co_return co_await scanning;
}

QCoro::Task<> StoreAction::shakingStore()
{
    ProviderContainer& state = container();
    std::set<std::int64_t> profileIds;
    for (const Profile& profile : *state.read(profilesProvider))
        profileIds.insert(profile.id);
    auto loading
        = readAsyncValue<SharedList<Script>, const NotifierProvider<Scripts>&>(state, scriptsProvider);
    const SharedList<Script> scripts = co_await std::move(loading);
    std::set<std::int64_t> scriptIds;
    for (const Script& script : scripts)
        scriptIds.insert(script.id);

    auto scanning
        = shakingProfileTask(storeActionPaths(hooks()), std::move(profileIds), std::move(scriptIds));
    const std::vector<QString> orphans = co_await std::move(scanning);
    if (orphans.empty())
        co_return;

    // Tasks start at once, so every deletion is under way before the first is awaited.
    CoreController& kernel = controller();
    std::vector<QCoro::Task<std::string>> deletions;
    deletions.reserve(orphans.size());
    for (const QString& path : orphans)
        deletions.push_back(deleteThroughKernel(kernel, path));
    std::string firstFailure;
    for (auto& deletion : deletions) {
        std::string failure = co_await std::move(deletion);
        if (firstFailure.empty())
            firstFailure = std::move(failure);
    }
    if (!firstFailure.empty())
        throw std::runtime_error(firstFailure);
}

QCoro::Task<> StoreAction::handleClear()
{
    ProviderContainer& state = container();
    const ActionHooks& services = hooks();
    const std::shared_ptr<const StoreServices> store = state.read(storeServicesProvider);
    const AppPath& paths = storeActionPaths(services);
    // The run ends first, as at the exit that follows: nothing it began (an apply reading the
    // database closed below, a bring-up under way) reaches the kernel or tells the user anything.
    auto setup = state.notifier(setupActionProvider);
    runDetached(setup->endRun(SetupAction::RunEnd::clearData));
    // Only a kernel that is up is asked to delete: one being brought up, or none, is not waited for.
    const bool kernelUp = state.notifier(coreActionProvider)->kernelUp();
    // A save still waiting would bring the settings back after the second clear.
    storeActionDebouncer(services).cancel(FunctionTag::savePreferences);

    if (store->preferences)
        store->preferences->clearPreferences();
    (services.log ? services.log : consoleCoreLog())(LogLevel::info, "clear preferences");

    auto closing = state.read(databaseProvider)->close();
    co_await std::move(closing);
    const std::filesystem::path database(paths.databasePath().toStdU16String());
    std::error_code removal;
    std::filesystem::remove(database, removal);
    if (removal)
        throw std::runtime_error(
            "Could not delete " + paths.databasePath().toStdString() + ": " + removal.message());

    std::vector<QString> entries;
    QDirIterator listing(paths.profilesPath(),
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (listing.hasNext())
        entries.push_back(listing.next());
    CoreController& kernel = controller();
    for (const QString& entry : entries) {
        if (!kernelUp) {
            deleteHere(entry);
            continue;
        }
        auto deleting = deleteThroughKernel(kernel, entry);
        co_await std::move(deleting);
    }

    storeActionDebouncer(services).cancel(FunctionTag::savePreferences);
    if (store->preferences)
        store->preferences->clearPreferences();

    // The app's own exit path: it clears the system proxy and stops the kernel before the process
    // ends, which merely leaving the event loop would skip.
    runDetached(store->exit ? store->exit() : state.notifier(systemActionProvider)->handleExit());
}

} // namespace quenzit
