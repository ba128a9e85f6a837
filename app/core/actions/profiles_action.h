#pragma once

#include "core/actions/action_hooks.h"
#include "models/profile/profile.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <string>

class QObject;

namespace quenzit {

// The profile operations: adding from a URL, a file or a QR code, downloading again (one on
// request, or every due one on the schedule), storing, deleting with the files, and the proxy the
// user picked in a group of the current profile. Downloads and validation go through the hooks'
// ProfileExtension; the picker comes from stateServicesProvider. Obtained by reading the notifier
// of profilesActionProvider.
class ProfilesAction : public ActionNotifier {
public:
    // Stores the profile; it becomes current when no profile is.
    void putProfile(const Profile& profile);
    // Stores the profile and applies it 600 ms later when it is the current one.
    void setProfileAndAutoApply(const Profile& profile);
    // Downloads, validates and stores the profile again; the current one is applied silently.
    // The profile is stored as handed in first, so a failure (raised unchanged) leaves it so. The
    // updating flag is cleared on every path. A profile deleted meanwhile is not stored again and
    // the file the download wrote is removed.
    QCoro::Task<> updateProfile(Profile profile, bool showLoading = false);
    // Updates every due profile in list order, one at a time; failures are logged, never raised.
    QCoro::Task<> autoUpdateProfiles();
    QCoro::Task<> addProfileFormURL(std::string url);
    QCoro::Task<> addProfileFormFile();
    QCoro::Task<> addProfileFormQrCode();
    // Removes the profile (its files in the background) and moves the current profile on; with
    // none left, proxying stops.
    QCoro::Task<> deleteProfile(std::int64_t id);
    // Deletes the profile's configuration file and provider caches. The kernel is asked for the
    // caches; whatever is still there afterwards (no kernel answer) is deleted here.
    QCoro::Task<> clearEffect(std::int64_t id);
    // Records the proxy picked in a group of the current profile; the same pair writes nothing.
    void updateCurrentSelectedMap(const std::string& groupName, const std::string& proxyName);

    // Whether a profile is due on the schedule at `now`.
    static bool isDue(const Profile& profile, const QDateTime& now);
};
inline const NotifierProvider<ProfilesAction> profilesActionProvider {
    "profilesActionProvider", Lifetime::keepAlive};

// Pops every page above the first of the app's navigator under `window` (nothing without one).
void popRoutesAboveFirst(QObject* window);

} // namespace quenzit
