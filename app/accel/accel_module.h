#pragma once

#include "accel/api/api_client.h"
#include "accel/api/qt_api_transport.h"
#include "accel/api/user_api.h"
#include "accel/auth/auth_form_controller.h"
#include "accel/auth/auth_service.h"
#include "accel/auth/data_protector.h"
#include "accel/auth/site_config_service.h"
#include "accel/config/app_config_service.h"
#include "accel/config/direct_http_client.h"
#include "accel/security/ecc_cipher.h"
#include "accel/subscription/subscription_service.h"
#include "common/diagnostics/diagnostic_facts.h"
#include "common/http/update_checker.h"
#include "common/log/common_print.h"
#include "common/preferences/preferences_store.h"
#include "common/system/url_launcher.h"
#include "common/time/clock.h"
#include "common/time/timer_source.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QNetworkAccessManager;

namespace quenzit {

class DiagnosticLines;
class SystemDiagnosticFacts;

// What an account module is made with; the unset ones take the build's and the app's defaults.
struct AccelModuleOptions {
    // The app's network manager, which carries its proxy decision; none: one of the module's
    // own. Requests to the loopback host go direct in any case.
    QNetworkAccessManager* network = nullptr;
    // The build's values when not given.
    std::optional<AppConfigService::Settings> settings;
    std::optional<std::string> configPrivateKey;
    std::unique_ptr<DataProtector> protector;
    CommonPrint* print = nullptr;
    Clock* clock = nullptr;
    TimerSource* timers = nullptr;
    AuthService::DebugOutput authDebug;
    QtApiTransport::Limits limits;
    // Opens the captcha page in the browser; none: nothing can be opened.
    UrlLauncher* launcher = nullptr;
    // The captcha provider's script host; the build's when not given.
    std::optional<std::string> captchaScriptHost;
    // The running app's package version, which the update check compares; none: the version
    // GlobalState holds.
    std::function<std::string()> packageVersion;
};

// The account module's services, made once at start-up and kept for the life of the process: the
// bootstrap configuration (always direct), the account-service client on the app's network
// manager, the named calls and the login. Tests make their own around the fake account service.
class AccelModule final : public UpdateChecker {
public:
    using Options = AccelModuleOptions;
    // How long start-up waits for the bootstrap configuration.
    static constexpr std::chrono::milliseconds kInitWait {3000};

    AccelModule(PreferencesStore& preferences, DiagnosticLines& diagnostics, Options options = {});
    ~AccelModule() override;
    AccelModule(const AccelModule&) = delete;
    AccelModule& operator=(const AccelModule&) = delete;

    // Makes `module` the process-wide one and lets the diagnostic report read its account facts;
    // null ends the installed one (before the application object goes).
    static AccelModule* install(std::unique_ptr<AccelModule> module);
    // The process-wide module; none before start-up installed it.
    static AccelModule* instance();

    AppConfigService& appConfig() { return *appConfig_; }
    ApiClient& api() { return *api_; }
    UserApi& userApi() { return *userApi_; }
    AuthService& auth() { return *auth_; }
    const AuthService& auth() const { return *auth_; }
    SiteConfigService& siteConfig() { return *siteConfig_; }
    // What the sign-in, registration and recovery pages work with.
    AuthServices authServices();

    // Makes the subscription service on the shell's services; before it there is none.
    SubscriptionService& attachShell(SubscriptionShell& shell);
    SubscriptionService* subscription() { return subscription_.get(); }

    // Start-up: fetches the bootstrap configuration and waits for it at most kInitWait. A fetch
    // that outlives the wait is not cancelled: when it succeeds later it still installs the
    // configuration and the address. Never throws.
    QCoro::Task<> init();
    // Fetches the configuration again, then compares the package version with the held one; none
    // when no configuration was ever loaded. A failed fetch leaves the earlier one to compare.
    QCoro::Task<std::optional<UpdateCheckResult>> checkForUpdate() override;
    // The account's latest subscription for the profile (see SubscriptionService); none without
    // a shell attached or when nothing could be downloaded.
    QCoro::Task<std::optional<std::pair<QByteArray, Profile>>> fetchLatestSubscription(Profile profile);

    // The latency a proxy card shows for a measured delay, after the remote configuration's
    // reduction (see displayedDelay); unchanged while no module is installed.
    static std::optional<std::int64_t> getDisplayedDelay(
        std::optional<std::int64_t> measured, std::string_view proxyName, std::string_view testUrl);

    // What the diagnostic report's header records of the account.
    DiagnosticAccountInfo accountFacts() const;
    void attachTo(SystemDiagnosticFacts& facts) const;

private:
    std::unique_ptr<DirectHttpClient> configClient_;
    std::unique_ptr<EccCipher> cipher_;
    std::unique_ptr<AppConfigService> appConfig_;
    std::unique_ptr<DataProtector> protector_;
    std::unique_ptr<AuthService> auth_;
    std::unique_ptr<QtApiTransport> transport_;
    std::unique_ptr<ApiClient> api_;
    std::unique_ptr<UserApi> userApi_;
    std::unique_ptr<SiteConfigService> siteConfig_;
    RefusingUrlLauncher refusingLauncher_;
    UrlLauncher* launcher_ = nullptr;
    TimerSource* timers_ = nullptr;
    std::string captchaScriptHost_;
    PreferencesStore& preferences_;
    DiagnosticLines& diagnostics_;
    Clock* clock_ = nullptr;
    std::function<std::string()> packageVersion_;
    std::unique_ptr<SubscriptionService> subscription_;
};

} // namespace quenzit
