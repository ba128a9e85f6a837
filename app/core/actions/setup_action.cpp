/*
 * Turns a profile into the text the kernel loads. The kernel parses the profile file, a script may
 * then rewrite the parsed result, and a task merges in the settings and the other override data.
 * The collaborators come either from the constructor or from the action hooks, and both ways feed
 * the same generation code.
 */
#include "core/actions/setup_action.h"

#include "core/actions/apply_failure.h"
#include "core/config/controller_secret.h"

namespace quenzit {

namespace {

// Keeps an absent text apart from an empty one in the log: the first gives "<null>", the second a
// bare pair of quotes.
std::string quotedOrNull(const std::optional<std::string>& text)
{
    return "\"" + (text ? *text : std::string("<null>")) + "\"";
}

} // namespace

GenerationSettings GenerationSettings::of(const Config& config, std::optional<std::string> userAgent)
{
    return {config.patchClashConfig, config.overrideDns, config.networkProps.appendSystemDns,
        config.networkProps.routeMode, std::move(userAgent)};
}

SetupAction::SetupAction(Collaborators c)
    : generation_(Generation {
        &c.controller, &c.paths, &c.scripts, &c.controllerSecret, std::move(c.log), c.scriptTimeLimit})
{ }

SetupAction::Generation SetupAction::generation() const
{
    // Collaborators given to the constructor take precedence; otherwise the hooks are read on
    // every call, and a missing path, script or secret hook raises an error before any work
    // starts.
    if (generation_)
        return *generation_;
    const ActionHooks& s = hooks();
    if (!s.paths || !s.scripts || !s.controllerSecret)
        throw StateError("the configuration generation is not set up");
    return Generation {&controller(), s.paths, s.scripts, s.controllerSecret,
        s.log ? s.log : consoleCoreLog(), kScriptTimeLimit};
}

QCoro::Task<ProfileText> SetupAction::getProfile(GenerationSettings settings, SetupState state)
{
    if (!state.profileId)
        co_return ProfileText {};
    const std::int64_t profileId = *state.profileId;
    // Taken after the check for a profile id, so a call without one succeeds even where no hooks
    // are set.
    const Generation g = generation();
    CoreController& controller_ = *g.controller;
    const AppPath& paths_ = *g.paths;
    const ScriptFiles& scripts_ = *g.scripts;
    ControllerSecret& controllerSecret_ = *g.controllerSecret;
    const CoreLogSink& log_ = g.log;
    const std::chrono::milliseconds scriptTimeLimit_ = g.scriptTimeLimit;
    const PatchClashConfig& patch = settings.patchClashConfig;
    log_(LogLevel::info,
        "[UA] make profile defaultUA=" + quotedOrNull(settings.userAgent)
            + " patchGlobalUa=" + quotedOrNull(patch.globalUa));

    Json rawConfig;
    try {
        auto parsing = controller_.getConfig(profileId);
        rawConfig = co_await std::move(parsing);
    } catch (const CoreError&) {
        // A file that is not there or cannot be read is said so, with its path, rather than in a
        // parser's words.
        checkProfileFile(paths_.getProfilePath(profileId));
        throw;
    }

    std::optional<std::string> script;
    std::vector<Rule> addedRules;
    std::vector<Rule> customRules;
    std::vector<ProxyGroup> customGroups;
    // Only the data of the chosen overwrite type is taken; whatever the state holds for the other
    // types is ignored, and the merge gets empty lists for it.
    switch (state.overwriteType) {
    case OverwriteType::script:
        if (state.script)
            script = scripts_.content(*state.script);
        break;
    case OverwriteType::standard:
        addedRules = std::move(state.addedRules);
        break;
    case OverwriteType::custom:
        customGroups = std::move(state.proxyGroups);
        customRules = std::move(state.rules);
        break;
    }

    // The TUN settings are adjusted to the route mode on a copy, as patch refers to the caller's
    // settings and is const.
    PatchClashConfig realPatchConfig = patch;
    realPatchConfig.tun = getRealTun(patch.tun, settings.routeMode);

    // Runs before the merge, so the script sees the profile as the kernel parsed it and the
    // settings are applied to its result. An absent or empty script leaves the parsed
    // configuration as it is.
    if (script && !script->empty()) {
        auto evaluating = handleEvaluate(std::move(*script), std::move(rawConfig),
            ScriptSandbox {.evaluator = paths_.scriptEvaluatorPath(), .timeLimit = scriptTimeLimit_});
        rawConfig = co_await std::move(evaluating);
    }

    MakeRealProfileState real;
    real.homePath = paths_.homeDirPath().toStdString();
    real.profilesPath = paths_.profilesPath().toStdString();
    real.profileId = profileId;
    real.rawConfig = std::move(rawConfig);
    real.overrideDns = settings.overrideDns;
    real.appendSystemDns = settings.appendSystemDns;
    real.proxyGroups = std::move(customGroups);
    real.rules = std::move(customRules);
    real.addedRules = std::move(addedRules);
    real.defaultUA = settings.userAgent.value_or(std::string());
    real.externalControllerSecret = controllerSecret_.get();
    real.realPatchConfig = std::move(realPatchConfig);
    auto building = makeRealProfileTask(std::move(real), log_);
    co_return co_await std::move(building);
}

} // namespace quenzit
