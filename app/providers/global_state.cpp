/*
 * Holds the set-once start-up values, builds the state container, and turns dialogs and caught
 * failures into calls on the window's dialog host. Order matters at start-up: initDynamicColor has
 * to run before createContainer, which reads the colours once for its seeds. Dialog routines pass
 * through requireDialogHost and raise without a window, whereas status messages are dropped. A
 * failure caught by safeRun ends in reportFailure, which logs it first and then picks one of those
 * two routes.
 */
#include "providers/global_state.h"

#include "common/log/common_print.h"
#include "common/text/text_utils.h"
#include "providers/busy_holders.h"
#include "providers/settings_holders.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <system_error>

namespace quenzit {

namespace {

// An absent value prints as "<null>" and an empty one as "", so the log line keeps the two apart.
std::string inQuotes(const std::optional<std::string>& value)
{
    return '"' + value.value_or("<null>") + '"';
}

} // namespace

ShownError::ShownError(const QString& shown, std::string detail)
    : std::runtime_error(shown.toStdString())
    , m_detail(std::move(detail))
{ }

// An empty version still gives a usable text, "Quenzit/v clash-verge Platform/windows", which ua()
// uses until setPackageInfo has run.
std::string packageUserAgent(const PackageInfo& info)
{
    return "Quenzit/v" + info.version + " clash-verge Platform/windows";
}

// The flag tests the member m_log, not the parameter, which has been moved from by then; this
// works because m_log is declared before m_appLog.
GlobalState::GlobalState(LogLine log)
    : m_log(std::move(log))
    , m_appLog(!m_log)
{
    if (m_appLog) {
        m_log = [](const std::string& line) { commonPrint().log(line); };
    }
}

GlobalState& GlobalState::instance()
{
    // Held through a pointer that is never deleted, so code running during static destruction can
    // still reach it.
    static auto* state = new GlobalState;
    return *state;
}

// The digest is never replaced once set, so the returned reference stays valid as long as this
// object.
const std::string& GlobalState::coreSHA256() const
{
    if (!m_coreSHA256) {
        throw StateError("the kernel digest is not set yet");
    }
    return *m_coreSHA256;
}

void GlobalState::setCoreSHA256(std::string digest)
{
    if (m_coreSHA256) {
        throw StateError("the kernel digest is set only once");
    }
    m_coreSHA256 = std::move(digest);
}

const PackageInfo& GlobalState::packageInfo() const
{
    if (!m_packageInfo) {
        throw StateError("the package information is not read yet");
    }
    return *m_packageInfo;
}

void GlobalState::setPackageInfo(PackageInfo info)
{
    if (m_packageInfo) {
        throw StateError("the package information is set only once");
    }
    m_packageInfo = std::move(info);
}

ProviderContainer& GlobalState::container() const
{
    if (!m_container) {
        throw StateError("the state container is not created yet");
    }
    return *m_container;
}

ProviderContainer& GlobalState::createContainer(std::vector<Override> runtimeSeeds,
    std::vector<Override> settingsSeeds, StateServices services, ProviderContainer::Post post)
{
    if (m_container) {
        throw StateError("the state container is created only once");
    }
    // Runtime seeds come first, then settings, then the two added here; keep this order when
    // adding another group.
    std::vector<Override> seeds = std::move(runtimeSeeds);
    seeds.insert(seeds.end(), std::make_move_iterator(settingsSeeds.begin()),
        std::make_move_iterator(settingsSeeds.end()));
    seeds.push_back(stateServicesProvider.overrideWithValue(services));
    // The colours are taken at this moment; assigning corePalette or accentColor afterwards does
    // not change this seed.
    seeds.push_back(platformColorsProvider.overrideWithValue(platformColors()));
    m_container = std::make_unique<ProviderContainer>(std::move(seeds), std::move(post));
    return *m_container;
}

void GlobalState::initDynamicColor(StartupPlatform& platform)
{
    try {
        corePalette = platform.corePalette();
        accentColor = platform.accentColor().value_or(PlatformColors::kDefaultAccentColor);
    } catch (...) {
        // The palette may already be assigned when reading the accent colour throws, so both are
        // reset to keep the pair consistent. A platform that merely reports no accent colour keeps
        // its palette.
        corePalette.reset();
        accentColor = PlatformColors::kDefaultAccentColor;
    }
}

std::string GlobalState::ua() const
{
    std::optional<std::string> manual;
    // Usable before createContainer: the manual agent then counts as absent and the choice falls
    // to the remote or app default.
    if (m_container) {
        manual = m_container->read(patchClashConfigProvider).globalUa;
    }
    const std::optional<std::string> remote = m_remoteUserAgent ? m_remoteUserAgent() : std::nullopt;
    const std::string appDefault = m_packageInfo ? packageUserAgent(*m_packageInfo) : packageUserAgent({});
    // With a blank manual agent and no remote one, the app default wins; a remote "X/1" would come
    // before it.
    const std::string effective = takeFirstValid(manual, {remote, appDefault});
    m_log("[UA] effective=" + inQuotes(effective) + " manual=" + inQuotes(manual)
        + " ossDefault=" + inQuotes(remote) + " appDefault=" + inQuotes(appDefault));
    return effective;
}

} // namespace quenzit

namespace quenzit {

QString escapeMessageText(const QString& text)
{
    return text.toHtmlEscaped();
}

// Raises StateError without a container. As loadingRun calls this from onStart, which safeRun runs
// outside its try block, the action then never starts.
void GlobalState::switchLoading(LoadingTag tag, bool on)
{
    const auto loading = container().notifier(loadingProvider(tag));
    if (on) {
        loading->start();
    } else {
        loading->stop();
    }
}

DialogHost& GlobalState::requireDialogHost() const
{
    if (!m_dialogHost) {
        throw StateError("no navigator is mounted for the dialog");
    }
    return *m_dialogHost;
}

// The arguments are taken by value because the coroutine frame must own them while the dialog is
// open. A missing host raises inside the coroutine, so the caller meets the error on awaiting the
// task. Dismissal delivers a null QVariant, which still counts as a value and ends the wait.
QCoro::Task<QVariant> GlobalState::showCommonDialog(QVariant content, QVariantMap properties, bool filter)
{
    DialogHost& host = requireDialogHost();
    CallbackAwaitable<QVariant> closed;
    host.openCommonDialog(content, properties, filter, closed.callback());
    co_return co_await closed;
}

// Not a coroutine, so a missing host raises directly at the call; reportFailure depends on that to
// pass the error on to safeRun.
void GlobalState::openMessage(
    const QString& message, const std::optional<QString>& title, bool cancelable, DialogHost::Closed closed)
{
    DialogHost& host = requireDialogHost();
    QVariantMap properties {{"message", message}, {"richText", true}, {"cancelable", cancelable}};
    // Without a title the dialog shows the localized "tip".
    if (title) {
        properties.insert("title", *title);
    }
    host.openDialog(DialogHost::Dialog::message, properties, true, std::move(closed));
}

namespace {

// The type is checked because toBool() on a null QVariant gives false, which would make a
// dismissed dialog look like Cancel.
std::optional<bool> answer(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool();
    }
    return std::nullopt;
}

} // namespace

QCoro::Task<std::optional<bool>> GlobalState::showMessage(
    QString message, std::optional<QString> title, bool cancelable)
{
    CallbackAwaitable<QVariant> closed;
    openMessage(message, title, cancelable, closed.callback());
    co_return answer(co_await closed);
}

void GlobalState::showNotifier(const QString& text)
{
    if (text.isEmpty() || !m_dialogHost) {
        return;
    }
    m_dialogHost->showStatusMessage(text);
}

QCoro::Task<std::optional<bool>> GlobalState::showAllUpdatingMessagesDialog(
    std::vector<UpdatingMessage> messages)
{
    DialogHost& host = requireDialogHost();
    QVariantList rows;
    for (const UpdatingMessage& each : messages) {
        // Shown as plain text by the rows.
        rows.append(QVariantMap {{"label", QString::fromStdString(each.label)},
            {"message", QString::fromStdString(each.message)}});
    }
    CallbackAwaitable<QVariant> closed;
    host.openDialog(DialogHost::Dialog::updatingMessages, {{"messages", rows}}, true, closed.callback());
    co_return answer(co_await closed);
}

void GlobalState::reportFailure(std::exception_ptr error, const GuardOptions& options)
{
    std::string text;
    std::string detail;
    std::string trace;
    bool told = false;
    // Words meant for developers: the log keeps them, the user reads the failure text.
    bool developerText = false;
    try {
        // Rethrowing recovers the concrete type. The handlers run from specific to general: all
        // the classes named before std::exception derive from it, so moving that handler up would
        // hide them.
        std::rethrow_exception(error);
    } catch (const ShownError& failure) {
        text = failure.what();
        detail = failure.detail();
    } catch (const ToldError& failure) {
        text = failure.what();
        told = true;
    } catch (const std::system_error& failure) {
        text = failure.what();
        developerText = true;
    } catch (const nlohmann::json::exception& failure) {
        text = failure.what();
        developerText = true;
    } catch (const std::logic_error& failure) {
        text = failure.what();
        developerText = true;
    } catch (const std::bad_alloc& failure) {
        text = failure.what();
        developerText = true;
    } catch (const std::exception& failure) {
        text = failure.what();
        // TracedError does not derive from std::exception, so this cross-cast finds it only in
        // objects that inherit from both. Types caught by an earlier handler are logged without a
        // trace.
        if (const auto* traced = dynamic_cast<const TracedError*>(&failure)) {
            trace = traced->trace();
        }
    } catch (...) {
        text = "unknown error";
        developerText = true;
    }
    // Text "Import failed" with detail "disk full", no title and no trace gives "null ===> Import
    // failed (disk full), ".
    const std::string logged = detail.empty() ? text : text + " (" + detail + ")";
    const std::string line = options.title.value_or("null") + " ===> " + logged + ", " + trace;
    // m_log would also reach the app log here, but without the warning level.
    if (m_appLog) {
        commonPrint().log(line, LogLevel::warning);
    } else {
        m_log(line);
    }
    // Checked after logging, so a failure the user already knows of still leaves its line in the
    // log.
    if (told) {
        return;
    }
    QString shown = QString::fromStdString(text);
    if (developerText && m_failureText) {
        shown = m_failureText();
    }
    if (shown.isEmpty()) {
        return;
    }
    // The status message gets the unescaped text, as it is shown plain. This route stays quiet
    // without a host, while the dialog below raises StateError.
    if (options.silence) {
        showNotifier(shown);
        return;
    }
    const std::optional<QString> title
        = options.title ? std::optional<QString>(QString::fromStdString(*options.title)) : std::nullopt;
    // Not waited for: the caller goes on while the dialog is open. It tells and asks nothing, so
    // it has the one button.
    openMessage(escapeMessageText(shown), title, false, [](const QVariant&) {});
}

} // namespace quenzit
