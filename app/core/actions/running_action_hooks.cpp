/*
 * Fills the action hooks for the running app, mostly with pointers to process-wide singletons and
 * to helpers built on the first call and reused by later ones. Logging and core authorisation are
 * lambdas that look up their singleton when called.
 */
#include "common/diagnostics/diagnostic_log_service.h"
#include "common/files/app_path.h"
#include "common/http/request.h"
#include "core/actions/action_hooks.h"
#include "core/kernel/kernel_config_validator.h"
#include "core/override/script_files.h"
#include "core/profiles/profile_extension.h"
#include "core/shell/system.h"
#include "providers/global_state.h"

namespace quenzit {

ActionHooks runningAppActionHooks(ControllerSecret& controllerSecret)
{
    // Lives as long as the process, like the other singletons the hooks point at.
    static auto* scripts = new ScriptFiles(AppPath::instance());
    ActionHooks hooks;
    hooks.global = &GlobalState::instance();
    hooks.debouncer = &debouncer();
    hooks.log = consoleCoreLog();
    hooks.diagnostic = [](std::string_view module, std::string_view message) {
        DiagnosticLogService::instance().info(module, message);
    };
    hooks.diagnosticError = [](std::string_view module, std::string_view message) {
        DiagnosticLogService::instance().error(module, message);
    };
    hooks.paths = &AppPath::instance();
    hooks.scripts = scripts;
    // Only the address is kept, so the caller's secret must outlive every copy of the hooks.
    hooks.controllerSecret = &controllerSecret;
    // Has to exist before the profile extension below, whose constructor takes it by reference.
    static auto* validator = new KernelConfigValidator;
    static auto* profileFiles
        = new ProfileExtension(AppPath::instance(), Request::instance().downloadClient(), *validator);
    hooks.profileFiles = profileFiles;
    hooks.authorizeCore = [] { return System::instance().authorizeCore(); };
    return hooks;
}

} // namespace quenzit
