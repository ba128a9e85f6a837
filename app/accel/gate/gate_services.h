#pragma once

#include "accel/api/api_response.h"
#include "accel/config/update_check_result.h"
#include "common/system/url_launcher.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quenzit {

// The diagnostic log as the gate uses it: one run per start attempt, lines under a module, and
// the sealed export. The app's diagnostic log serves it; tests record.
class GateDiagnostics {
public:
    virtual ~GateDiagnostics() = default;
    virtual void startSession() = 0;
    virtual QCoro::Task<> cleanup() = 0;
    virtual void info(std::string_view module, std::string_view message) = 0;
    virtual void warning(std::string_view module, std::string_view message) = 0;
    virtual void error(std::string_view module, std::string_view message) = 0;
    // The saved path, or none when the user cancelled. Failures throw.
    virtual QCoro::Task<std::optional<QString>> exportEncrypted() = 0;
};

// The version and build number of the running client.
struct GatePackage {
    std::string version;
    std::string buildNumber;
};

// Everything the account gate reaches: the bootstrap configuration, the stored login, the login
// check, the subscription import, the package, the diagnostic log and the URL launcher. The
// installed account module serves it; tests hand in their own.
struct GateServices {
    // True when a configuration was loaded.
    std::function<QCoro::Task<bool>()> fetchConfig;
    std::function<std::optional<UpdateCheckResult>(std::string_view version)> checkForUpdate;
    std::function<void()> loadAuthFromLocal;
    std::function<bool()> isLoggedIn;
    std::function<void()> logout;
    // GET "/user/checkLogin" with the held login.
    std::function<QCoro::Task<ApiResponse>()> checkLogin;
    // Imports the account's subscription; reports failures through its result.
    std::function<QCoro::Task<bool>()> importSubscription;
    std::function<GatePackage()> package;
    GateDiagnostics* diagnostics = nullptr;
    UrlLauncher* launcher = nullptr;

    // The installed account module's and the app's diagnostic log; empty functions before
    // start-up installed a module.
    static GateServices installed();
    // The process-wide subscription import the installed services use; set once by whoever owns
    // the subscription service. Without one, a sign-in goes on without an import.
    static void setSubscriptionImport(std::function<QCoro::Task<bool>()> import);
};

} // namespace quenzit
