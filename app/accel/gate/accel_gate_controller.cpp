/*
 * Decides which screen stands in front of the home shell, from a few flags that screen() ranks and
 * update() changes. start() and reload() launch initApp() detached; it loads the configuration,
 * looks for a forced update and then for a stored login, which backgroundSync() verifies while the
 * home shell already shows. loginSuccess() is the path after a fresh sign-in. The coroutines hold
 * a QPointer to the controller and test it after a suspension before they touch members again,
 * since the controller may be destroyed in between.
 */
#include "accel/gate/accel_gate_controller.h"

#include "common/time/run_detached.h"

#include <QPointer>

#include <exception>
#include <utility>

namespace quenzit {

namespace {

enum GateLineLevel { gateInfo, gateWarning, gateError };

// An exception_ptr cannot be inspected directly, so it is rethrown here to reach its text;
// anything not derived from std::exception gets a fixed text.
std::string gateExceptionText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

// Only an explicit answer of the service rejects a login: 401 or 403, or a 2xx answer whose body
// reports failure. Time-outs, refused connections and other statuses say nothing about it.
bool gateLoginRejected(const ApiResponse& reply)
{
    if (reply.success || !reply.statusCode)
        return false;
    // A 401, or a 200 with success false, rejects the login; a 500 does not.
    const int status = *reply.statusCode;
    return status == 401 || status == 403 || (status >= 200 && status < 300);
}

} // namespace

// Takes a snapshot of the installed services: an account module installed after this construction
// does not reach this controller.
AccelGateController::AccelGateController(QObject* parent)
    : AccelGateController(GateServices::installed(), parent)
{ }

AccelGateController::AccelGateController(GateServices services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{ }

AccelGateController::~AccelGateController() = default;

QString AccelGateController::latestVersion() const
{
    // Filled only once initApp() has stored a forced update; until then the update properties read
    // as empty strings.
    return updateResult_ ? QString::fromStdString(updateResult_->latestVersion) : QString();
}

QString AccelGateController::releaseNotes() const
{
    return updateResult_ ? QString::fromStdString(updateResult_->notes) : QString();
}

QString AccelGateController::downloadUrl() const
{
    return updateResult_ ? QString::fromStdString(updateResult_->downloadUrl) : QString();
}

AccelGateController::Screen AccelGateController::screen() const
{
    if (loading_)
        return Screen::loading;
    if (errorText_)
        return Screen::error;
    // Ranks above signedIn_, so a forced update also holds back a user who is signed in.
    if (forceUpdate_ && updateResult_)
        return Screen::forcedUpdate;
    if (signedIn_)
        return Screen::child;
    return Screen::signIn;
}

QString AccelGateController::screenName() const
{
    switch (screen()) {
    case Screen::loading:
        return QStringLiteral("loading");
    case Screen::error:
        return QStringLiteral("error");
    case Screen::forcedUpdate:
        return QStringLiteral("forcedUpdate");
    case Screen::child:
        return QStringLiteral("child");
    case Screen::signIn:
        break;
    }
    return QStringLiteral("signIn");
}

// The change runs before the signal, and the properties share stateChanged, so a slot that reads
// several of them sees one consistent state. The definition can stay in this source file because
// the template is private and used only here.
template <class Change> void AccelGateController::update(Change&& change)
{
    change();
    emit stateChanged();
}

void AccelGateController::line(int level, std::string_view module, std::string_view text)
{
    // Without a log the line is dropped. initApp() relies on this when it reports that the
    // diagnostics themselves are absent.
    GateDiagnostics* log = services_.diagnostics;
    if (!log)
        return;
    switch (level) {
    case gateWarning:
        log->warning(module, text);
        break;
    case gateError:
        log->error(module, text);
        break;
    default:
        log->info(module, text);
        break;
    }
}

void AccelGateController::start()
{
    runDetached(initApp());
}

void AccelGateController::reload()
{
    // The old error must be cleared here: initApp() does not reset it on success, and screen()
    // would return to the error once loading ends.
    update([this] {
        loading_ = true;
        errorText_.reset();
    });
    runDetached(initApp());
}

void AccelGateController::handleLoginSuccess()
{
    runDetached(loginSuccess());
}

void AccelGateController::exportDiagnosticLog()
{
    runDetached(exportLog());
}

void AccelGateController::logout()
{
    line(gateInfo, "Auth", "logout called");
    update([this] { signedIn_ = false; });
}

void AccelGateController::openDownload()
{
    if (!updateResult_ || updateResult_->downloadUrl.empty() || !services_.launcher)
        return;
    // The address comes from the remote configuration: only web pages are opened.
    if (!UrlLauncher::isWebUrl(updateResult_->downloadUrl))
        return;
    services_.launcher->launch(updateResult_->downloadUrl);
}

QCoro::Task<> AccelGateController::initApp()
{
    // Becomes null when the controller is destroyed. The handler after the try block needs it too,
    // because an awaited call may throw after that.
    QPointer<AccelGateController> self(this);
    std::exception_ptr failure;
    try {
        // Turns an absent service into the error screen through the handler below. The login
        // check, the import and the launcher are not required here; their users test for them.
        if (!services_.diagnostics || !services_.fetchConfig || !services_.checkForUpdate
            || !services_.loadAuthFromLocal || !services_.isLoggedIn || !services_.package)
            throw std::runtime_error("account module not installed");
        // Comes before the first line() call, so that this attempt's lines belong to its own run.
        services_.diagnostics->startSession();
        co_await services_.diagnostics->cleanup();
        if (!self)
            co_return;
        update([this] { statusText_ = QString::fromUtf8(kInitialisingText); });
        line(gateInfo, "Startup", "app init start");
        line(gateInfo, "Splash", "parallel init start");

        // The three are started together; only the configuration download waits on the network.
        // Awaited work runs on copies: the gate may go while it is suspended, and a service's
        // coroutine still reads the closure it was started from.
        const auto fetchConfig = services_.fetchConfig;
        // A QCoro task starts when it is called, not when it is awaited, so the download is
        // already under way while the stored login is read.
        QCoro::Task<bool> fetching = fetchConfig();
        services_.loadAuthFromLocal();
        const GatePackage package = services_.package();
        const bool configured = co_await std::move(fetching);
        if (!self)
            co_return;
        if (!configured) {
            line(gateError, "Splash", "oss config load failed");
            update([this] {
                loading_ = false;
                errorText_ = QString::fromUtf8(kNoConfigText);
            });
            co_return;
        }
        line(gateInfo, "Splash", "oss config load success");
        line(gateInfo, "Startup", "appVersion=" + package.version + " build=" + package.buildNumber);

        const std::optional<UpdateCheckResult> found = services_.checkForUpdate(package.version);
        // An update that is not forced does not stop the start and is not stored here. A forced
        // one returns before the stored login is consulted.
        if (found && found->forceUpdate) {
            line(gateWarning, "Splash", "force update required");
            update([this, &found] {
                loading_ = false;
                forceUpdate_ = true;
                updateResult_ = found;
            });
            co_return;
        }
        if (services_.isLoggedIn()) {
            line(gateInfo, "Auth", "local auth exists");
            line(gateInfo, "Splash", "enter home with local auth");
            // The stored login is accepted before the service has confirmed it, so the home shell
            // need not wait for the network; backgroundSync() takes it back if the service rejects
            // it.
            update([this] {
                loading_ = false;
                signedIn_ = true;
            });
            runDetached(backgroundSync());
            co_return;
        }
        update([this] {
            loading_ = false;
            signedIn_ = false;
        });
        line(gateInfo, "Auth", "local auth missing");
        line(gateInfo, "Splash", "enter login");
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self) {
        const std::string text = gateExceptionText(failure);
        line(gateError, "Splash", "init failed error=" + text);
        update([this, &text] {
            loading_ = false;
            errorText_ = QString::fromUtf8(kInitFailedPrefix) + QString::fromStdString(text);
        });
    }
}

// Runs behind the visible home shell. Only a missing or rejected login leads back to the sign-in
// page; other failures end as a warning line and leave signedIn_ as it is.
QCoro::Task<> AccelGateController::backgroundSync()
{
    QPointer<AccelGateController> self(this);
    line(gateInfo, "Splash", "background sync start");
    std::optional<std::string> failure;
    try {
        // The login is asked for again, and when it is gone the request is skipped and the case
        // handled like a rejection.
        bool rejected = !services_.isLoggedIn();
        if (!rejected) {
            if (!services_.checkLogin)
                throw std::runtime_error("no login check");
            const auto checkLogin = services_.checkLogin;
            const ApiResponse reply = co_await checkLogin();
            if (!self)
                co_return;
            rejected = gateLoginRejected(reply);
            // Neither accepted nor rejected, as after a time-out or a 500: the throw skips the
            // import and keeps the user signed in.
            if (!rejected && !reply.success)
                throw std::runtime_error(reply.message.value_or(ApiResponse::kRequestFailedText));
        }
        if (rejected) {
            line(gateWarning, "Auth", "local auth invalid");
            // The held login is cleared before the screen changes, so the sign-in page does not
            // appear over a login that is still stored.
            if (services_.logout)
                services_.logout();
            update([this] { signedIn_ = false; });
            co_return;
        }
        line(gateInfo, "Splash", "background subscribe sync start");
        if (const auto importSubscription = services_.importSubscription)
            co_await importSubscription();
        if (!self)
            co_return;
        line(gateInfo, "Splash", "background sync success");
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "unknown error";
    }
    if (failure && self)
        line(gateWarning, "Splash", "background sync failed error=" + *failure);
}

QCoro::Task<> AccelGateController::loginSuccess()
{
    QPointer<AccelGateController> self(this);
    update([this] {
        loading_ = true;
        statusText_ = QString::fromUtf8(kSyncingText);
    });
    try {
        if (const auto importSubscription = services_.importSubscription)
            co_await importSubscription();
    } catch (...) {
        // The import reports its own failures; the home shell shows all the same.
    }
    // Both flags change in one update. Ending loading on its own first would briefly show the
    // sign-in page.
    if (self)
        update([this] {
            loading_ = false;
            signedIn_ = true;
        });
}

// Has three outcomes: an exception gives the error message, a path gives the success message, and
// a cancelled export leaves both values empty and stays silent.
QCoro::Task<> AccelGateController::exportLog()
{
    QPointer<AccelGateController> self(this);
    std::optional<QString> failure;
    std::optional<QString> saved;
    try {
        if (!services_.diagnostics)
            throw std::runtime_error("account module not installed");
        saved = co_await services_.diagnostics->exportEncrypted();
    } catch (const std::exception& e) {
        failure = QString::fromStdString(e.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    if (!self)
        co_return;
    if (failure)
        emit message(QString::fromUtf8(kExportFailedPrefix) + *failure, QStringLiteral("error"), 4000);
    else if (saved)
        emit message(QString::fromUtf8(kExportedText), QStringLiteral("success"), 4000);
}

} // namespace quenzit
