#pragma once

#include "common/files/app_path.h"
#include "common/preferences/preferences_store.h"
#include "core/core_controller.h"
#include "core/core_log.h"
#include "core/real_profile.h"
#include "core/script_evaluation.h"
#include "models/config.h"
#include "models/script_files.h"
#include "models/setup_state.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>
#include <string>

namespace quenzit {

// The settings one configuration generation reads, taken by the caller at the moment of the
// generation (nothing here subscribes to a holder).
struct GenerationSettings {
    // The kernel settings the caller chose: the apply passes the stored ones with the TUN switch
    // replaced by the granted-TUN flag, the preview the stored ones unchanged.
    PatchClashConfig patchClashConfig;
    bool overrideDns = false;
    bool appendSystemDns = false;
    RouteMode routeMode = RouteMode::config;
    // The effective user agent of the app (the user's choice, else the remote default, else the
    // app's own), written as "global-ua" when the kernel settings name none. Absent, an empty
    // text is written, which leaves the choice to the kernel.
    std::optional<std::string> userAgent;

    // The stored settings as they are, with the effective user agent.
    static GenerationSettings of(const Config& config, std::optional<std::string> userAgent);
};

// The actions that set the kernel up. This part turns a profile into the kernel configuration.
class SetupAction {
public:
    struct Collaborators {
        CoreController& controller;
        const AppPath& paths;
        const ScriptFiles& scripts;
        // Where the external controller's secret is kept.
        PreferencesStore& preferences;
        CoreLogSink log = consoleCoreLog();
        std::chrono::milliseconds scriptTimeLimit = kScriptTimeLimit;
    };

    explicit SetupAction(Collaborators collaborators);

    // The kernel configuration of the profile and its digest: the kernel parses the profile file,
    // the override data of the profile's overwrite type (added rules, custom rules and groups, or
    // the script) and the settings are merged into it on a worker, and the result is written as
    // YAML. Without a profile id: two empty texts, and the kernel is not asked. Every error ends
    // the generation and reaches the caller unchanged (CoreError for a profile the kernel cannot
    // parse, ScriptError, ConfigTypeError, RuleTextError, FileError).
    QCoro::Task<ProfileText> getProfile(GenerationSettings settings, SetupState state);

private:
    CoreController& controller_;
    const AppPath& paths_;
    const ScriptFiles& scripts_;
    PreferencesStore& preferences_;
    CoreLogSink log_;
    std::chrono::milliseconds scriptTimeLimit_;
};

} // namespace quenzit
