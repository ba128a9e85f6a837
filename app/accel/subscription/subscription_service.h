#pragma once

#include "accel/subscription/subscription_shell.h"
#include "common/http/http_client.h"
#include "common/preferences/preferences_store.h"
#include "common/time/clock.h"
#include "core/profiles/account_profile_refresh.h"
#include "models/profile/profile.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quenzit {

class ApiClient;
class DiagnosticLines;

// The download that won: the address and the whole reply.
struct SubscribeResult {
    std::string subscribeUrl;
    HttpResponse response;
};

// The account's subscription as a profile of the client: asks the service for the subscription
// addresses, races their downloads, has the kernel validate the content and updates or imports
// the account's profile, then reports the client. One per process (the installed account
// module's); its importing flag keeps two imports apart.
//
// The account's profile is the one whose id is kept in the preferences; with none kept, a profile
// whose URL is one of the account's addresses. A profile the user added is never overwritten.
class SubscriptionService final : public AccountProfileRefresh {
public:
    static constexpr std::string_view kSubscribeModule = "Subscribe";
    static constexpr std::string_view kImportModule = "ConfigImport";
    static constexpr const char* kProfileIdKey = "accel_subscription_profile_id";
    static constexpr const char* kDefaultLabel = "自动订阅";
    static constexpr const char* kNoSubscriptionText = "获取订阅URL失败";

    SubscriptionService(ApiClient& api, SubscriptionShell& shell, PreferencesStore& preferences,
        DiagnosticLines& log, const Clock& clock = systemClock());
    SubscriptionService(const SubscriptionService&) = delete;
    SubscriptionService& operator=(const SubscriptionService&) = delete;

    // The installed account module's; none before start-up made it.
    static SubscriptionService* instance();

    bool isImporting() const { return importing_; }

    // True when the account's profile was updated or a new one imported. Never throws.
    QCoro::Task<bool> autoImportSubscription();
    QCoro::Task<bool> forceRefreshAndReplaceSubscription();
    // The winning download, or none. Never throws.
    QCoro::Task<std::optional<SubscribeResult>> fetchFastestSubscribeUrl();
    // The body and the profile updated from it (nothing saved); none when nothing downloaded.
    // Raises the kernel's message when it rejects the content.
    QCoro::Task<std::optional<std::pair<QByteArray, Profile>>> fetchLatestSubscription(Profile profile);
    // Refreshes the profile: the account's one from the account's subscription, any other from
    // its own URL through the shell. Raises kNoSubscriptionText when nothing could be downloaded.
    QCoro::Task<> updateProfileWithLatestUrl(Profile profile) override;

    // Scheme and host as they are, everything after the host masked: the rest carries the
    // subscriber's credential.
    static std::string maskAddress(std::string_view url);

private:
    QCoro::Task<std::optional<SubscribeResult>> raceSubscribeUrls(std::vector<std::string> urls);
    QCoro::Task<bool> updateExistingProfileWithResult(Profile profile, const SubscribeResult& result);
    QCoro::Task<bool> importFromResult(const SubscribeResult& result);
    // Logs the kernel's answer; true when it accepts the body.
    QCoro::Task<bool> validateLogged(const QByteArray& body);
    Profile updatedProfile(const Profile& profile, const SubscribeResult& result) const;
    QCoro::Task<> reportClient();
    // The account's profile of the list, when it still exists.
    std::optional<Profile> accountProfile(const std::vector<Profile>& profiles) const;
    void rememberAccountProfile(std::int64_t id);

    void info(std::string_view module, const std::string& line);
    void warning(std::string_view module, const std::string& line);
    void error(std::string_view module, const std::string& line);

    ApiClient& api_;
    SubscriptionShell& shell_;
    PreferencesStore& preferences_;
    DiagnosticLines& log_;
    const Clock& clock_;
    bool importing_ = false;
    // The addresses of the last subscription answer, to recognise the account's profile.
    std::vector<std::string> accountUrls_;
};

} // namespace quenzit
