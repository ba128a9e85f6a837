#pragma once

#include "core/actions/action_hooks.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace quenzit {

class Preferences;

// What the store maintenance reaches beyond the holders: the app's own keys in the preferences
// store and the exit of the app. Start-up seeds the running app's; tests seed their own.
struct StoreServices {
    Preferences* preferences = nullptr;
    // Ends the process; unset, the system actions' exit does (a test counts exits instead).
    std::function<QCoro::Task<>()> exit;
};

class StoreServicesNotifier : public AutoDisposeNotifierMixin<std::shared_ptr<const StoreServices>> {
public:
    std::shared_ptr<const StoreServices> build() override { return std::make_shared<const StoreServices>(); }
};
inline const NotifierProvider<StoreServicesNotifier> storeServicesProvider {
    "storeServicesProvider", Lifetime::keepAlive};

// The settings save and the maintenance of the stored data: pruning files no profile or script
// owns, and clearing everything before the app ends. Obtained by reading the notifier of
// storeActionProvider.
class StoreAction : public ActionNotifier {
public:
    // Saves the settings record as it is 600 ms after the last call.
    void savePreferencesDebounce();
    // Runs a save still waiting for its delay at once; the exit path calls it so that a change
    // made just before leaving is kept. Nothing when none is waiting.
    void flushPendingSave();
    // Deletes the profile, provider-cache and script files whose owner is gone. Fails with the
    // first error text of a deletion.
    QCoro::Task<> shakingStore();
    // Deletes the settings, the database and the profile files, then ends the app.
    QCoro::Task<> handleClear();

private:
    void saveNow();
};
inline const NotifierProvider<StoreAction> storeActionProvider {"storeActionProvider", Lifetime::keepAlive};

// The orphans of the profiles directory, the provider-cache root and the scripts directory, in
// that order: direct entries that are files (links not followed) whose name without its last
// extension is not one of the ids. Runs on a worker.
QCoro::Task<std::vector<QString>> shakingProfileTask(
    const AppPath& paths, std::set<std::int64_t> profileIds, std::set<std::int64_t> scriptIds);

// The same scan of one directory, synchronously; nothing when it is missing.
std::vector<QString> scanDirectory(const QString& directory, const std::set<std::int64_t>& ids);

} // namespace quenzit
