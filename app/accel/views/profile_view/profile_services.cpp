/*
 * Fills the user centre's service set from the application's singletons. The controller and the
 * login service are looked up once, when installed runs, and kept as pointers the struct does not
 * own. The callbacks look up their singleton on each call, so a configuration that arrives later
 * is picked up.
 */
#include "accel/views/profile_view/profile_services.h"

#include "accel/accel_module.h"
#include "accel/controller/accel_controller.h"
#include "common/http/request.h"
#include "providers/global_state.h"

namespace quenzit {

ProfileScreenServices ProfileScreenServices::installed()
{
    ProfileScreenServices services;
    services.controller = AccelController::instance();
    AccelModule* module = AccelModule::instance();
    // May be null; ProfileController::runLogout then reports the failure instead of signing out.
    services.auth = module ? &module->auth() : nullptr;
    services.checkForUpdate = []() -> QCoro::Task<std::optional<UpdateCheckResult>> {
        co_return co_await Request::instance().checkForUpdate();
    };
    services.version = [] {
        const GlobalState& global = GlobalState::instance();
        // Empty until the package info is there, and versionText then ends after its "v".
        return global.hasPackageInfo() ? global.packageInfo().version : std::string();
    };
    services.hasCustomerService = [] {
        AccelModule* installed = AccelModule::instance();
        return installed && installed->appConfig().hasCustomerService();
    };
    services.customerServiceUrl = []() -> std::optional<std::string> {
        AccelModule* installed = AccelModule::instance();
        return installed ? installed->appConfig().customerServiceUrl() : std::nullopt;
    };
    services.website = [] {
        AccelModule* installed = AccelModule::instance();
        // No module or no configuration yet gives empty text, which makes hasWebsite false.
        if (!installed || !installed->appConfig().config())
            return std::string();
        return installed->appConfig().config()->website;
    };
    services.notice = [](const QString& text) { GlobalState::instance().showNotifier(text); };
    return services;
}

} // namespace quenzit
