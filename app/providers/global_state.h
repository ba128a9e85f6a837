#pragma once

#include "common/view/common_theme.h"
#include "common/view/measure.h"
#include "enum/runtime_enums.h"
#include "models/runtime/updating_message.h"
#include "providers/dialog_host.h"
#include "providers/startup_platform.h"
#include "providers/state_services.h"
#include "state/state.h"

#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace quenzit {

// The app's name, version and build number as the platform reports them.
struct PackageInfo {
    std::string appName;
    std::string packageName;
    std::string version;
    std::string buildNumber;

    bool operator==(const PackageInfo&) const = default;
};

// The app's own user agent: "Quenzit/v<version> clash-verge Platform/windows".
std::string packageUserAgent(const PackageInfo& info);

// An error that knows the call trace it was raised from; the guards log it after the text.
class TracedError {
public:
    virtual ~TracedError() = default;
    virtual std::string trace() const = 0;
};

// A failure whose text was written for the user (a catalogue text): the guards show what() and
// log the detail, which may name paths or carry a library's own words.
class ShownError : public std::runtime_error {
public:
    ShownError(const QString& shown, std::string detail);
    const std::string& detail() const { return m_detail; }

private:
    std::string m_detail;
};

// A failure the user has already been told about another way: the guards log it and show nothing.
class ToldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How a guarded action reports its failure, and what runs around it.
struct GuardOptions {
    // A failure goes to the status messages; otherwise to a message dialog.
    bool silence = true;
    std::optional<std::string> title;
    std::function<void()> onStart;
    std::function<void()> onEnd;
};

// The value of a guarded action, none when it failed; an action without a value gives
// std::monostate on success.
template <class T>
using GuardResult = std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>>;

// The one process-wide object of the interface side: the state container and the few values
// that live outside it. Members that are set once raise StateError on a second assignment.
class GlobalState {
public:
    using RemoteUserAgentSource = std::function<std::optional<std::string>()>;
    using LogLine = std::function<void(const std::string& line)>;

    // Without a log, lines go to the app log.
    explicit GlobalState(LogLine log = {});
    GlobalState(const GlobalState&) = delete;
    GlobalState& operator=(const GlobalState&) = delete;

    // The running app's, created at first use and never torn down.
    static GlobalState& instance();

    // The navigator of the app's single window; dialogs and status messages take their place
    // from it.
    QPointer<QObject> navigatorKey;

private:
    std::optional<std::string> m_coreSHA256;
    std::optional<PackageInfo> m_packageInfo;

public:
    // Set by the theme manager on each build.
    std::optional<Measure> measure;
    std::optional<CommonTheme> theme;
    Argb accentColor = PlatformColors::kDefaultAccentColor;

private:
    std::unique_ptr<ProviderContainer> m_container;

public:
    // The initial connect state applies only while this is set.
    bool needInitialStatus = true;
    std::optional<CorePalette> corePalette;
    // MD5 of the kernel configuration last sent.
    std::optional<std::string> lastConfigDigest;
    // Set once the first-frame start-up has finished.
    bool isAttached = false;

    // The expected SHA-256 of the kernel executable (64 lower-case hexadecimal characters).
    const std::string& coreSHA256() const;
    void setCoreSHA256(std::string digest);

    const PackageInfo& packageInfo() const;
    bool hasPackageInfo() const { return m_packageInfo.has_value(); }
    void setPackageInfo(PackageInfo info);

    ProviderContainer& container() const;
    bool hasContainer() const { return m_container != nullptr; }
    // The one container: the runtime seeds, then the settings seeds, then the services and the
    // platform colours read by initDynamicColor.
    ProviderContainer& createContainer(std::vector<Override> runtimeSeeds,
        std::vector<Override> settingsSeeds, StateServices services, ProviderContainer::Post post = {});

    // Reads the platform's palette and accent colour; any failure leaves no palette and the
    // default accent colour.
    void initDynamicColor(StartupPlatform& platform);
    PlatformColors platformColors() const { return {corePalette, accentColor}; }

    // The account module's default user agent, when it has a remote configuration.
    void setRemoteUserAgentSource(RemoteUserAgentSource source) { m_remoteUserAgent = std::move(source); }

    // The text shown for a failure whose own text was written for developers (a library's
    // exception, a file-system error): set at start-up to the catalogue's; the detail goes to the
    // log either way. Without it such a failure shows its own text.
    void setFailureText(std::function<QString()> text) { m_failureText = std::move(text); }

    // The effective user agent: the manual one of the settings, else the remote default, else
    // the app's own; the first that is not blank, trimmed. Every call logs how it was chosen.
    std::string ua() const;

    // The window's dialog host, set while its navigator is mounted; dialogs and status messages
    // need it.
    void setDialogHost(DialogHost* host) { m_dialogHost = host; }
    DialogHost* dialogHost() const { return m_dialogHost; }

    // Runs the action; a failure is logged as a warning ("<title or null> ===> <text>, <trace>"),
    // shown as a status message (silence) or a message dialog that is not waited for, and turned
    // into none. What is shown: a ShownError's text, nothing for a ToldError, the failure text for
    // the standard library's, the JSON library's and file-system errors, else the error's text. onStart runs
    // before the action and onEnd after it on either path. A failure of the reporting itself passes on, after
    // onEnd.
    template <class Action>
    auto safeRun(Action action, GuardOptions options = {})
        -> QCoro::Task<GuardResult<typename decltype(action())::value_type>>;
    // safeRun with the loading indicator of the tag on around the action (none: no indicator).
    // The indicator keeps its own minimum time on.
    template <class Action>
    auto loadingRun(Action action, std::optional<LoadingTag> tag, bool silence = false,
        std::optional<std::string> title = std::nullopt)
        -> QCoro::Task<GuardResult<typename decltype(action())::value_type>>;

    // Opens the content as a modal dialog over the navigator; the value it closes with, null
    // when dismissed. Raises StateError while no navigator is mounted.
    QCoro::Task<QVariant> showCommonDialog(QVariant content, QVariantMap properties = {}, bool filter = true);
    // The standard message dialog; the message is rich text, so texts from outside the app must
    // be escaped first (escapeMessageText). True for Confirm, false for Cancel, none when
    // dismissed. Raises StateError while no navigator is mounted.
    QCoro::Task<std::optional<bool>> showMessage(
        QString message, std::optional<QString> title = std::nullopt, bool cancelable = true);
    // Queues the text as a status message; nothing for an empty text or without a navigator.
    void showNotifier(const QString& text);
    // The failures of a bulk update, one row each; true for Confirm, none when dismissed.
    QCoro::Task<std::optional<bool>> showAllUpdatingMessagesDialog(std::vector<UpdatingMessage> messages);

private:
    void openMessage(const QString& message, const std::optional<QString>& title, bool cancelable,
        DialogHost::Closed closed);
    DialogHost& requireDialogHost() const;
    void switchLoading(LoadingTag tag, bool on);
    // Logs and shows the failure; raises when showing it fails.
    void reportFailure(std::exception_ptr error, const GuardOptions& options);

    LogLine m_log;
    // Whether lines go to the app log (at their level) rather than a given log.
    bool m_appLog = true;
    DialogHost* m_dialogHost = nullptr;
    RemoteUserAgentSource m_remoteUserAgent;
    std::function<QString()> m_failureText;
};

// A text from outside the app (an error, a kernel message, a link) made safe for a rich-text
// message: its markup shows literally.
QString escapeMessageText(const QString& text);

template <class Action>
auto GlobalState::safeRun(Action action, GuardOptions options)
    -> QCoro::Task<GuardResult<typename decltype(action())::value_type>>
{
    using Value = typename decltype(action())::value_type;
    if (options.onStart) {
        options.onStart();
    }
    std::exception_ptr failure;
    try {
        // Named first: GCC 12 can destroy a temporary task twice inside co_await.
        auto running = action();
        if constexpr (std::is_void_v<Value>) {
            co_await std::move(running);
            if (options.onEnd) {
                options.onEnd();
            }
            // Spelled as the optional: a bare monostate would land in the task's own empty slot.
            co_return GuardResult<Value>(std::in_place);
        } else {
            Value value = co_await std::move(running);
            if (options.onEnd) {
                options.onEnd();
            }
            co_return std::move(value);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        reportFailure(failure, options);
    } catch (...) {
        if (options.onEnd) {
            options.onEnd();
        }
        throw;
    }
    if (options.onEnd) {
        options.onEnd();
    }
    co_return std::nullopt;
}

template <class Action>
auto GlobalState::loadingRun(Action action, std::optional<LoadingTag> tag, bool silence,
    std::optional<std::string> title) -> QCoro::Task<GuardResult<typename decltype(action())::value_type>>
{
    GuardOptions options {silence, std::move(title), {}, {}};
    if (tag) {
        options.onStart = [this, which = *tag] { switchLoading(which, true); };
        options.onEnd = [this, which = *tag] { switchLoading(which, false); };
    }
    // Named first: GCC 12 can destroy a temporary task twice inside co_await.
    auto guarded = safeRun(std::move(action), std::move(options));
    co_return co_await std::move(guarded);
}

} // namespace quenzit
