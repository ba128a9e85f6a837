/*
 * Assembles the set of functions and pointers through which the account gate reaches the rest of
 * the app. installed() binds them to the AccelModule instance, the diagnostic log and the package
 * information. The subscription import lives apart in a process-wide slot, because its owner sets
 * it separately. The closures keep a plain pointer to the module, so the module must outlive the
 * services built from it.
 */
#include "accel/gate/gate_services.h"

#include "accel/accel_module.h"
#include "common/diagnostics/diagnostic_log_service.h"
#include "providers/global_state.h"

#include <QCoreApplication>

#include <utility>

namespace quenzit {

namespace {

// The app's diagnostic log behind the gate's view of it.
class GateDiagnosticLog final : public GateDiagnostics {
public:
    void startSession() override { log().startSession(); }
    QCoro::Task<> cleanup() override { return log().cleanup(); }
    void info(std::string_view module, std::string_view message) override { log().info(module, message); }
    void warning(std::string_view module, std::string_view message) override
    {
        log().warning(module, message);
    }
    void error(std::string_view module, std::string_view message) override { log().error(module, message); }
    QCoro::Task<std::optional<QString>> exportEncrypted() override { return log().exportEncrypted(); }

private:
    static DiagnosticLogService& log() { return DiagnosticLogService::instance(); }
};

// The one slot that the setter writes and the installed closure reads. As a function-local static
// it exists from its first use, whatever the start-up order.
std::function<QCoro::Task<bool>()>& gateSubscriptionImport()
{
    static std::function<QCoro::Task<bool>()> import;
    return import;
}

// Falls back to Qt's application version, with an empty build number, while the global state has
// no package information.
GatePackage gateRunningPackage()
{
    const GlobalState& state = GlobalState::instance();
    if (state.hasPackageInfo())
        return {state.packageInfo().version, state.packageInfo().buildNumber};
    return {QCoreApplication::applicationVersion().toStdString(), {}};
}

} // namespace

void GateServices::setSubscriptionImport(std::function<QCoro::Task<bool>()> import)
{
    gateSubscriptionImport() = std::move(import);
}

GateServices GateServices::installed()
{
    // Static because the returned services hold only a plain pointer to it.
    static GateDiagnosticLog diagnostics;
    GateServices services;
    services.diagnostics = &diagnostics;
    services.package = gateRunningPackage;
    // The slot is read at each call, so an import set after installed() is still used. Without one
    // the task yields false.
    services.importSubscription = [] {
        const auto& import = gateSubscriptionImport();
        return import ? import() : []() -> QCoro::Task<bool> { co_return false; }();
    };
    // Without a module only the log, the package and the import are set; initApp() then ends on
    // the error screen.
    AccelModule* module = AccelModule::instance();
    if (!module)
        return services;
    services.fetchConfig = [module]() -> QCoro::Task<bool> {
        const std::optional<AppConfig> config = co_await module->appConfig().fetchConfig();
        co_return config.has_value();
    };
    services.checkForUpdate
        = [module](std::string_view version) { return module->appConfig().checkForUpdate(version); };
    services.loadAuthFromLocal = [module] { module->auth().loadAuthFromLocal(); };
    services.isLoggedIn = [module] { return module->auth().isLoggedIn(); };
    services.logout = [module] { module->auth().logout(); };
    services.checkLogin = [module] { return module->api().get("/user/checkLogin"); };
    services.launcher = module->authServices().launcher;
    return services;
}

} // namespace quenzit
