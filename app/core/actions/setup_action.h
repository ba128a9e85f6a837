#pragma once

#include "common/files/app_path.h"
#include "common/http/cancel_token.h"
#include "common/time/clock.h"
#include "common/time/completer.h"
#include "common/time/timer_source.h"
#include "core/actions/action_hooks.h"
#include "core/actions/apply_failure.h"
#include "core/config/controller_secret.h"
#include "core/config/real_profile.h"
#include "core/config/script_evaluation.h"
#include "core/kernel/core_controller.h"
#include "core/kernel/core_log.h"
#include "core/override/script_files.h"
#include "models/config/config.h"
#include "models/kernel/setup_params.h"
#include "models/profile/setup_state.h"
#include "providers/run_state_holders.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenzit {

class CoreAction;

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

// The actions that start and stop proxying and set the kernel up: start and stop, the initial
// status, the profile apply and the live update, the mode change and the IP-check trigger, and
// the turning of a profile into the kernel configuration. Obtained by reading the notifier of
// setupActionProvider; its collaborators come from actionHooksProvider.
class SetupAction : public ActionNotifier {
public:
    // A kernel reply to "setupConfig" that ends so is not a failure (an empty configuration).
    static constexpr std::string_view kEmptySuffix = "is empty";
    static constexpr std::chrono::seconds kStatisticsInterval {1};
    // The log and request lists after a change of the current profile.
    static constexpr std::size_t kFullSetupListSize = 500;

    // For the generation alone, outside a container.
    struct Collaborators {
        CoreController& controller;
        const AppPath& paths;
        const ScriptFiles& scripts;
        // The external controller's secret, one for the run.
        ControllerSecret& controllerSecret;
        CoreLogSink log = consoleCoreLog();
        std::chrono::milliseconds scriptTimeLimit = kScriptTimeLimit;
    };

    struct ApplyOptions {
        // Writes and loads even when the configuration did not change.
        bool force = false;
        // Runs once the "setupConfig" request is under way, before its reply.
        std::function<void()> preloadInvoke = {};
        // No loading indicator.
        bool silence = false;
        // Asked by the user (a start, leaving the override page or the profile editor, another
        // profile made current): its failure is told even when it is the one told last.
        bool userAsked = false;
    };

    // The holder's instance.
    SetupAction() = default;
    explicit SetupAction(Collaborators collaborators);

    // The kernel configuration of the profile and its digest: the kernel parses the profile file,
    // the override data of the profile's overwrite type (added rules, custom rules and groups, or
    // the script) and the settings are merged into it on a worker, and the result is written as
    // YAML. Without a profile id: two empty texts, and the kernel is not asked. Every error ends
    // the generation and reaches the caller unchanged (CoreError for a profile the kernel cannot
    // parse, ScriptError, ConfigTypeError, RuleTextError, FileError).
    QCoro::Task<ProfileText> getProfile(GenerationSettings settings, SetupState state);

    // ---- start and stop ----------------------------------------------------------------------

    // How a run ended; endRun decides from it what the kernel is asked, what is cleared and what
    // is told.
    enum class RunEnd {
        // The user's stop (the toggle, the home, deleting the last profile): the listener is
        // stopped and the traffic reset, when a kernel is up to take them.
        stop,
        // The sign-out: as a stop.
        signOut,
        // A start whose apply failed with nothing loaded: the listener it asked for is stopped.
        startFailed,
        // The kernel went away, or the bring-up the run waited for failed: nothing is asked of
        // a kernel, the work begun on it is dropped. Told by the kernel's owner.
        kernelLost,
        // The app ends (exit, a termination request, the session's end): nothing more starts,
        // the kernel is destroyed by the exit.
        exit,
        // Clear Data: as the exit, which follows it.
        clearData,
    };

    // Starts or stops proxying. A run of proxying has one phase (runPhaseProvider) that only
    // this class moves: a start from stopped is starting at once, whatever it must do first; it
    // is connected (or paused, on a trusted Wi-Fi network) once the kernel has accepted a
    // configuration and answered the start handler's listener request, the listener then matching
    // the pause as it is. A start while the kernel is not up joins the bring-up under way or
    // begins one (CoreAction::tryStartCore); the bring-up starts the run once the kernel is up
    // (applying with force, the listener started once "setupConfig" is under way) or ends it when
    // it fails. On a kernel that is up, while it has a configuration loaded, the start handler
    // runs and a forced silent apply follows 600 ms later; without one (or before start-up has
    // ended) the start applies first. A start asked while an apply is under way (start-up's, a
    // download's, a restart's own) takes that apply's outcome instead of applying again, and
    // waits for nothing queued behind it; one asked while a run is still starting waits for it.
    // Once the app has begun to end a start does nothing. A start whose apply fails with no
    // configuration loaded ends the run and the user is told what failed, once; with one loaded
    // it goes on with it, and the user is told the new apply failed. A stop is endRun(stop).
    QCoro::Task<> updateStatus(bool isStart, bool isInit = false);
    // The one end of a run, whatever ended it. The run is over before anything else moves (its
    // token cancelled, stopped, the start time, the timer and the run time cleared), so nothing
    // it began (a listener answer the kernel has not given yet, a call released by the kernel's
    // end) moves it to connected again. Then, by the reason: the bring-up only this run wanted
    // ends (a stop, the sign-out), or any (the exit, Clear Data); the kernel is asked to stop
    // listening and reset the traffic only when one is up and the reason is the user's; work on
    // a lost kernel is dropped; the figures are cleared. Tells nothing: a kernel's end and a
    // failed bring-up are told by the kernel's owner, a failed start by its apply.
    QCoro::Task<> endRun(RunEnd reason);
    // endRun(stop).
    QCoro::Task<> handleStop();
    // The app has begun to end: no run starts any more, nothing is told.
    bool closing() const { return closing_; }
    // A bring-up begins: the old kernel's configuration, listener and work in flight go with it.
    // A connected session is carried as reconnecting (the system proxy and the app's own requests
    // stay on the proxy); a paused or starting one is starting. Applies asked meanwhile wait for
    // the new kernel.
    void kernelComingUp();
    // The bring-up brought the kernel up: the run that waits for it starts on it, with the
    // initial flag; completed once that start has ended. None when no run waits.
    std::optional<Completer<bool>> kernelCameUp();
    // The run's start handler: keeps a start time already set, samples at once, starts the
    // listener unless paused, and arms the one statistics timer.
    QCoro::Task<> handleStart();
    // The on-demand pause flag changed. A connected session pauses at once (the system proxy is
    // cleared before the listener stops); a carried one starts again. Gives whether the listener
    // is to follow after the delay: only for a connection.
    bool suspendChanged(bool suspended);
    // After the delay, the listener follows the last change: stopped while paused; started again
    // when the pause ended, and only once the kernel answers is the session connected again (the
    // system proxy set). The IP check runs again either way.
    QCoro::Task<> settlePause(bool suspended);
    // Once per process, at application start: start when started before or auto-run is on, else
    // only apply the profile.
    QCoro::Task<> initStatus();
    // After a change of the current profile: delays cleared, a forced apply not waited for, new log
    // and request lists. Nothing before the app is initialised.
    void fullSetup();
    void changeMode(Mode mode);
    // Asks for an IP check when none has a result or is running.
    void tryCheckIp();

    RunPhase phase() const;
    // The running kernel has accepted a configuration (configLoadedProvider).
    bool hasLoadedConfig() const;
    const std::optional<Clock::WallTime>& startTime() const { return startTime_; }
    bool statisticsTimerArmed() const { return statisticsTimer_ && statisticsTimer_->isActive(); }

    // ---- apply -------------------------------------------------------------------------------

    // Makes the kernel run the current profile's configuration. Applies run one at a time in the
    // order asked. The last one asked ends with the profile current at its end: a profile made
    // current while it ran is applied after it (without the preload action). Every error, of the
    // generation and of the load alike, reaches the caller, which tells the user through
    // tellApplyFailure.
    QCoro::Task<> applyProfile(ApplyOptions options);
    // applyProfile for callers that only want the user told: a failure is logged and shown,
    // saying whether the kernel keeps its earlier configuration.
    QCoro::Task<> applyProfileAndTell(ApplyOptions options);
    // Logs a failed apply and shows the user what failed and how it ended. What failed is told once
    // until an apply succeeds: the same failure of a later apply the user did not ask for (the
    // one after a subscription download) is only logged; one the user asked for is told again.
    void tellApplyFailure(std::exception_ptr error, ApplyEnd end, bool userAsked);
    // applyProfile 600 ms after the last call, with that call's flags.
    void applyProfileDebounce(bool force = false, bool silence = false);
    // applyProfile with the defaults after the current frame; the user's own (leaving the override
    // page or the profile editor), so a failure is told.
    void autoApplyProfile();
    // The configuration text the profile would produce, with the stored kernel settings; a failure
    // is shown and gives the empty text.
    QCoro::Task<std::string> getProfileWithId(std::optional<std::int64_t> profileId);
    // Sends the live kernel settings 600 ms after the last call.
    void updateConfigDebounce();
    // The TUN flag to use (the granted-TUN flag is set to it), or none when the current apply or
    // live update must end (the helper service was just installed and the kernel restarts).
    QCoro::Task<std::optional<bool>> requestAdmin(bool tun);

private:
    struct Generation {
        CoreController* controller = nullptr;
        const AppPath* paths = nullptr;
        const ScriptFiles* scripts = nullptr;
        ControllerSecret* controllerSecret = nullptr;
        CoreLogSink log;
        std::chrono::milliseconds scriptTimeLimit = kScriptTimeLimit;
    };
    Generation generation() const;
    // One run of proxying, from a start to its end.
    struct Run {
        // Cancelled when the run ends, first of all: by a stop, a start that failed, the
        // kernel's loss, the exit.
        CancelToken ended;
        // Whether the kernel was asked to listen for it (it is not while paused).
        bool listening = false;
        // A bring-up is to bring the kernel up and start it on it.
        bool awaitsKernel = false;
        // Starts asked while it was starting, waiting for it to connect or end.
        std::vector<Completer<bool>> settleWaiters;
    };
    // What a piece of work is for: the run it serves, and the life of the kernel it is on. Work
    // goes on past each wait only while both last (goesOn): the one form in which every step of a
    // run and of an apply asks whether it is still wanted. An apply serves no run (a stopped
    // start's apply still loads its configuration on the kernel it began on, which then holds the
    // current profile); a step that only waits on its run is on no kernel in particular.
    struct RunWork {
        // None: the work outlives any run.
        std::shared_ptr<Run> run;
        CancelToken kernel;
    };
    // A step of `run` on the kernel that runs now.
    RunWork workFor(std::shared_ptr<Run> run) const;
    // A step of `run` on whatever kernel runs.
    static RunWork onAnyKernel(std::shared_ptr<Run> run) { return RunWork {std::move(run), CancelToken()}; }
    bool goesOn(const RunWork& work) const;
    // Raises an error that is not told unless the work goes on.
    void stopUnlessGoesOn(const RunWork& work) const;
    // One apply from its asking to its end.
    struct ApplyRun {
        Completer<bool> done;
        std::exception_ptr failure;
        // The run it applies for (a start's own apply), or none.
        std::shared_ptr<Run> owner;
        // A start that took this apply's outcome as its own.
        std::shared_ptr<Run> joinedBy;
        // That start was live when the apply ended, and tells its failure.
        bool tookOver = false;
        // On the kernel it began on, for no run: once that kernel's life ends, nothing more of the
        // apply reaches a kernel. When no kernel was up once it had its turn, or its start ended
        // while it waited for one, it is on an ended life from the first: it goes to none.
        RunWork work;
        bool finished = false;
        // It ended for a kernel restart (the helper service just installed), which applies again.
        bool restarting = false;
    };
    QCoro::Task<> setupConfig(ApplyOptions options, std::shared_ptr<ApplyRun> mine);
    // applyProfile with its failure answered rather than thrown (null when it applied); a success
    // forgets the failure last shown. Wrapped: a task's result cannot be an exception_ptr itself.
    struct CaughtApply {
        std::exception_ptr failure;
        // A live start took this apply's outcome as its own, and tells its failure.
        bool joined = false;
    };
    QCoro::Task<CaughtApply> applyProfileCaught(ApplyOptions options, std::shared_ptr<Run> owner = nullptr);
    QCoro::Task<> runApply(ApplyOptions options, std::shared_ptr<ApplyRun> mine);
    // The forced silent apply 600 ms after a start on a loaded configuration, as the run's own.
    void applyAfterStart(std::shared_ptr<Run> run);
    QCoro::Task<> applyAndTell(ApplyOptions options, std::shared_ptr<Run> owner);
    // The apply that has its turn now, when one is under way on the kernel that runs: a start
    // takes its outcome. One queued behind it is not under way yet.
    std::shared_ptr<ApplyRun> applyUnderWay() const;
    // A start on the configuration the kernel holds: the start handler, the listener matched to
    // the pause, then the forced silent apply 600 ms later.
    QCoro::Task<> startOnLoaded(std::shared_ptr<Run> run);
    // A start that applies first (or joins the apply under way): the listener starts once
    // "setupConfig" is under way (joining, once that apply has loaded); a failure with no
    // configuration loaded ends the run.
    QCoro::Task<> startWithApply(std::shared_ptr<Run> run, bool isInit);
    // The start handler for `run`, then `done` completed.
    QCoro::Task<> handleStartFor(std::shared_ptr<Run> run);
    QCoro::Task<> handleStartThen(std::shared_ptr<Run> run, Completer<bool> done);
    // The run becomes a connection (or a paused one), unless it ended or its kernel changed: the
    // listener is first made to match the pause as it is now (it changed, say, while the start
    // was under way, when the pause reaction leaves the listener alone).
    QCoro::Task<> establish(RunWork work);
    // Waits until `run` has left starting (or reconnecting), or ended.
    QCoro::Task<> settled(std::shared_ptr<Run> run);
    std::shared_ptr<Run> beginRun();
    // Ends the live run: cancelled first, then stopped, the run time cleared, and every start
    // waiting for it resumes. Only endRun calls it.
    void cutRun();
    // The run time, its one writer: none while stopped, 0 while a start has not yet run its start
    // handler, else the time since the start.
    void writeRunTime();
    // The kernel that ran goes, with the configuration it held: the apply in progress on it is
    // dropped at its next step, and the ones queued behind it wait for the next kernel.
    void dropKernelWork();
    CoreAction& core() const;
    void logListenerAfterEnd() const;
    void moveTo(RunPhase next);
    void setLoadedConfig(bool loaded);
    QCoro::Task<> loadConfig(
        std::string text, std::string digest, ApplyOptions options, const ApplyRun& mine);
    QCoro::Task<> updateConfig();
    SetupParams setupParams() const;
    void log(const std::string& text) const;

    std::optional<Generation> generation_;
    std::optional<Clock::WallTime> startTime_;
    std::unique_ptr<Timer> statisticsTimer_;
    // The live run, none while stopped.
    std::shared_ptr<Run> run_;
    // The app has begun to end: no run starts any more.
    bool closing_ = false;
    // The last apply asked for; the next one waits for its end.
    std::shared_ptr<ApplyRun> lastApply_;
    // The apply whose turn it is, until it ends: dropped when its kernel goes.
    std::shared_ptr<ApplyRun> currentApply_;
    // Counts the applies asked for: the last one asked follows a change of the current profile.
    std::uint64_t applyRequests_ = 0;
    // What failed in the apply last told, until an apply succeeds: the same failure of a later
    // apply nobody asked for (after a subscription download) is not shown again, in whatever
    // words the end of that apply puts it.
    std::optional<QString> lastToldFailure_;
};
inline const NotifierProvider<SetupAction> setupActionProvider {"setupActionProvider", Lifetime::keepAlive};

} // namespace quenzit
