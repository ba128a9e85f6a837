#pragma once

#include "models/profile/profile.h"
#include "models/runtime/updating_message.h"
#include "state/state.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quenzit {

// The profile list's work: the bulk refresh, one profile's sync, the export, the new order and
// the selection. What refreshes a profile and how failures are shown are injectable; by default
// the account module's refresh (the profile's own download without it) and the failures dialog.
class ProfilesPageController {
public:
    using Updater = std::function<QCoro::Task<>(Profile)>;
    using FailureReport = std::function<void(std::vector<UpdatingMessage>)>;

    explicit ProfilesPageController(
        ProviderContainer& container, Updater updater = {}, FailureReport report = {});
    ~ProfilesPageController();
    ProfilesPageController(const ProfilesPageController&) = delete;
    ProfilesPageController& operator=(const ProfilesPageController&) = delete;

    bool busy() const { return *busy_; }

    // Refreshes every profile with a URL of the list at once; a second call while one runs does
    // nothing. Failures are collected and reported together after all have ended.
    QCoro::Task<> updateProfiles(std::vector<Profile> shown);
    // Refreshes one profile; a failure shows in the message dialog titled "tip".
    QCoro::Task<> syncProfile(Profile profile);
    // Offers the profile's file under its display label; true when the user chose a place.
    // Failures are logged and shown as a status message.
    QCoro::Task<bool> exportFile(Profile profile);
    // Stores the order of the ids, applied to the profiles as stored now.
    void saveOrder(const std::vector<std::int64_t>& ids);
    void select(std::int64_t id);
    QCoro::Task<> deleteProfile(std::int64_t id);

private:
    ProviderContainer& container_;
    Updater updater_;
    FailureReport report_;
    // Shared with running refreshes, which may outlive the page.
    std::shared_ptr<bool> busy_;
};

} // namespace quenzit
