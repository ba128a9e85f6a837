/*
 * Turns the client's operations into kernel requests and the replies into typed values. Requests
 * go through call() to the handler, mostly by way of small helpers that reduce a reply to a text
 * or a boolean. The helpers differ in what silence becomes: an empty text, false, nullopt, a
 * localised message or an exception, so the choice of helper decides whether a caller can notice
 * it. Large replies are moved instead of copied, and the connections report is converted on a
 * worker thread.
 */
#include "core/kernel/core_controller.h"

#include "common/json/json_decode.h"
#include "common/json/json_edit.h"
#include "common/time/future_result.h"
#include "common/time/run_detached.h"
#include "common/utils.h"
#include "core/kernel/core_runner.h"
#include "core/kernel/core_service.h"
#include "core/kernel/groups_task.h"
#include "l10n/app_localizations.h"
#include "models/kernel/init_params.h"
#include "providers/global_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <exception>
#include <variant>

namespace quenzit {
namespace {

// Longer than the timeout of 5000 that getDelay() puts in its request, which leaves the kernel
// time to report a test that ran out before the client gives up.
constexpr std::chrono::milliseconds kDelayTestTimeout {6000};

// Takes the text out of the reply: a connections report is megabytes.
std::string replyTextOf(std::optional<ActionResult> reply)
{
    // A missing reply and one whose data is not text both give an empty string. Callers that must
    // tell silence from an empty answer have to test the reply before calling this.
    return reply && reply->data.is_string() ? std::move(reply->data.get_ref<std::string&>()) : std::string {};
}

} // namespace

// Each name serves twice in initGeo(): after the asset prefix as the source and inside the home
// directory as the target.
const std::vector<QString>& CoreController::geoDataFiles()
{
    static const std::vector<QString> files = {QStringLiteral("GEOIP.metadb"), QStringLiteral("GEOIP.dat"),
        QStringLiteral("GEOSITE.dat"), QStringLiteral("ASN.mmdb")};
    return files;
}

CoreController::CoreController(CoreHandlerInterface& handler, CoreLifecycle& lifecycle, const AppPath& paths,
    QString geoAssetPrefix, CoreLogSink log)
    : handler_(handler)
    , lifecycle_(lifecycle)
    , paths_(paths)
    , geoAssetPrefix_(std::move(geoAssetPrefix))
    , log_(std::move(log))
{ }

CoreController& CoreController::instance()
{
    // Temporary files are named by the time in microseconds and eight random letters.
    static const AppPath paths(AppPath::platformFolders(), [] { return Utils().id(); });
    // Built on first use. CoreService::instance() throws when the pipe-server library has not been
    // registered, so that must happen earlier.
    static CoreController controller(CoreService::instance(), CoreRunner::instance(), paths);
    return controller;
}

// An empty optional means that the kernel was not connected in time or did not answer. Without a
// timeout the handler's default applies.
QCoro::Task<std::optional<ActionResult>> CoreController::call(
    ActionMethod method, Json data, ReplyKind kind, std::optional<std::chrono::milliseconds> timeout)
{
    return handler_.invokeGuarded(method, std::move(data), kind, timeout);
}

QCoro::Task<std::string> CoreController::textCall(ActionMethod method, Json data)
{
    co_return replyTextOf(co_await call(method, std::move(data), ReplyKind::text));
}

// True only for a reply that is the boolean true. A kernel that says false and one that says
// nothing look alike, so isInit() also gives false on silence.
QCoro::Task<bool> CoreController::boolCall(ActionMethod method, Json data)
{
    const auto reply = co_await call(method, std::move(data), ReplyKind::boolean);
    co_return reply && reply->data.is_boolean() && reply->data.get<bool>();
}

void CoreController::initGeo() const
{
    try {
        const QString home = paths_.homeDirPath();
        if (!QDir().mkpath(home))
            throw CoreError("cannot create " + home.toStdString());
        for (const QString& name : geoDataFiles()) {
            const QString target = QDir(home).filePath(name);
            // Files already present are left as they are, whatever they contain: with only
            // ASN.mmdb missing, only that one is copied.
            if (QFileInfo::exists(target))
                continue;
            QFile asset(geoAssetPrefix_ + name);
            if (!asset.open(QIODevice::ReadOnly))
                throw CoreError("cannot read " + asset.fileName().toStdString() + ": "
                    + asset.errorString().toStdString());
            const QByteArray bytes = asset.readAll();
            QFile out(target);
            // write() may only fill a buffer, so the flush is checked as well; a full disk can
            // show up there first.
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()
                || !out.flush())
                throw CoreError(
                    "cannot write " + target.toStdString() + ": " + out.errorString().toStdString());
        }
    } catch (const std::exception& error) {
        log_(LogLevel::error, std::string("Failed to initialize geo data: ") + error.what());
        // The paths stay in the log.
        throw ShownError(AppLocalizations().operationFailed(), error.what());
    }
}

QCoro::Task<bool> CoreController::init(std::int64_t version)
{
    // Comes before the request, so when the files can't be put in place the caller gets ShownError
    // and the kernel is not asked to initialise.
    initGeo();
    const InitParams params {paths_.homeDirPath().toStdString(), version};
    // The parameters travel as a string holding JSON, not as a nested object; the other calls that
    // use dump() do the same.
    auto request = boolCall(ActionMethod::initClash, toJson(params).dump());
    const bool initialised = co_await std::move(request);
    co_return initialised;
}

QCoro::Task<bool> CoreController::isInit()
{
    return boolCall(ActionMethod::getIsInit);
}

QCoro::Task<std::string> CoreController::validateConfig(QString path)
{
    const auto reply = co_await call(ActionMethod::validateConfig, path.toStdString(), ReplyKind::text);
    // Silence from the kernel proves nothing about the file.
    if (!reply) {
        log_(LogLevel::warning, "the kernel did not answer the validation request");
        co_return AppLocalizations().coreNoAnswer().toStdString();
    }
    co_return replyTextOf(reply);
}

// Checks a text that is not on disk yet by writing it to a temporary file and passing that file's
// path to validateConfig().
QCoro::Task<std::string> CoreController::validateConfigWithData(std::string config)
{
    const QString path = paths_.tempFilePath();
    {
        // The inner block closes the file before the kernel is asked to read it.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(config.data(), qint64(config.size())) != qint64(config.size()) || !file.flush())
            throw ShownError(AppLocalizations().operationFailed(),
                "cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
    }
    std::string message = co_await validateConfig(path);
    // Removed only after the answer, because the kernel is given the path and not the content.
    QFile::remove(path);
    co_return message;
}

QCoro::Task<std::optional<std::string>> CoreController::updateConfig(const UpdateParams& params)
{
    // params is a reference, but it is serialised before the first suspension and not used
    // afterwards. Reading it after the co_await would require the caller to keep it alive.
    const auto reply = co_await call(ActionMethod::updateConfig, toJson(params).dump(), ReplyKind::text);
    if (!reply)
        co_return std::nullopt;
    co_return replyTextOf(reply);
}

// Asks for the stored profile by its path and gives back an object that has the key "rules".
// Silence raises ShownError and a kernel error raises CoreError with the kernel's message;
// successful data that is not an object counts as an empty configuration.
QCoro::Task<Json> CoreController::getConfig(std::int64_t profileId)
{
    auto reply = co_await call(
        ActionMethod::getConfig, paths_.getProfilePath(profileId).toStdString(), ReplyKind::result);
    if (!reply)
        throw ShownError(
            AppLocalizations().coreNoAnswer(), "the kernel did not answer the configuration request");
    if (reply->code != ResultType::success)
        throw CoreError(toResult(*reply).message);
    // A large profile's parse is moved, never copied, on this thread.
    Json config = reply->data.is_object() ? std::move(reply->data) : Json::object();
    // The kernel reports the rules under "rule"; a reply that already says "rules" keeps them.
    if (auto rule = config.find("rule"); rule != config.end()) {
        // Moved out before the erase, which destroys the element. If both keys are present, "rule"
        // wins: {"rule": [a], "rules": [b]} becomes {"rules": [a]}.
        Json rules = std::move(*rule);
        config.erase(rule);
        config["rules"] = std::move(rules);
    } else if (!config.contains("rules")) {
        reserveKeys(config, 1);
        // With neither key present, "rules" is added as null, so a caller can look it up without
        // testing for it.
        config["rules"] = nullptr;
    }
    co_return config;
}

QCoro::Task<ProxiesData> CoreController::getProxies()
{
    const auto reply = co_await call(ActionMethod::getProxies, nullptr, ReplyKind::object);
    // Silence is treated as an empty object, so the caller can't tell it from a kernel without
    // proxies.
    co_return ProxiesData::fromRaw(reply ? reply->data : Json::object());
}

// The settings are taken by value because they are read only after getProxies() has suspended;
// references could have expired by then.
QCoro::Task<std::vector<Group>> CoreController::getProxiesGroups(
    ProxiesSortType sortType, DelayMap delayMap, OrderedTextMap selectedMap, std::string defaultTestUrl)
{
    // Plain named locals: the compiler mishandles structured bindings and temporaries held across
    // a suspension in coroutines.
    ComputeGroupsState state;
    state.proxiesData = co_await getProxies();
    const std::pair<LogLevel, std::string> line = globalModeDebugLine(state.proxiesData);
    log_(line.first, line.second);
    state.sortType = sortType;
    state.delayMap = std::move(delayMap);
    state.selectedMap = std::move(selectedMap);
    state.defaultTestUrl = std::move(defaultTestUrl);
    std::vector<Group> groups = co_await toGroupsTask(std::move(state));
    co_return groups;
}

QCoro::Task<std::string> CoreController::changeProxy(const ChangeProxyParams& params)
{
    return textCall(ActionMethod::changeProxy, toJson(params).dump());
}

// Shared by the current and the total figures. An empty text, which silence also gives, yields a
// default Traffic instead of reaching the JSON decoder.
QCoro::Task<Traffic> CoreController::trafficCall(ActionMethod method, bool onlyProxy)
{
    const std::string text = co_await textCall(method, onlyProxy);
    if (text.empty())
        co_return Traffic {};
    co_return Traffic::fromJson(decodeJson(text));
}

QCoro::Task<Traffic> CoreController::getTraffic(bool onlyProxy)
{
    return trafficCall(ActionMethod::getTraffic, onlyProxy);
}

QCoro::Task<Traffic> CoreController::getTotalTraffic(bool onlyProxy)
{
    return trafficCall(ActionMethod::getTotalTraffic, onlyProxy);
}

void CoreController::resetTraffic()
{
    // Nobody waits for the reply, so a reset that fails is not reported to the caller.
    runDetached(call(ActionMethod::resetTraffic, nullptr, ReplyKind::any));
}

QCoro::Task<Delay> CoreController::getDelay(std::string testUrl, std::string proxyName)
{
    Json request = Json::object();
    request["proxy-name"] = proxyName;
    request["timeout"] = 5000;
    request["test-url"] = testUrl;
    const auto reply
        = co_await call(ActionMethod::asyncTestDelay, request.dump(), ReplyKind::text, kDelayTestTimeout);
    // Silence becomes a delay of -1 for the same proxy and address. Both strings are needed again
    // here, which is why the request copies them instead of moving them.
    if (!reply)
        co_return Delay {proxyName, testUrl, -1};
    co_return Delay::fromJson(decodeJson(replyTextOf(reply)));
}

QCoro::Task<std::vector<TrackerInfo>> CoreController::getConnections()
{
    std::string text = co_await textCall(ActionMethod::getConnections, nullptr);
    // No answer means nothing to show, not a malformed one.
    if (text.empty())
        co_return std::vector<TrackerInfo> {};
    // Thousands of connections each second: decoding and conversion stay off the UI thread.
    using Outcome = std::variant<std::vector<TrackerInfo>, std::exception_ptr>;
    // The lambda owns the report and uses nothing of the controller. Exceptions are returned as a
    // value and rethrown after the wait, so the caller receives the original exception.
    QFuture<Outcome> converting = QtConcurrent::run([report = std::move(text)]() -> Outcome {
        try {
            const Json decoded = decodeJson(report);
            const JsonReader reader(decoded, "connections report");
            return reader.list<TrackerInfo>("connections",
                [](const Json& item, const std::string& path) { return TrackerInfo::fromJson(item, path); });
        } catch (...) {
            return std::current_exception();
        }
    });
    // Taken, not copied: thousands of records.
    Outcome outcome = co_await takeFutureResult(std::move(converting));
    if (auto* failure = std::get_if<std::exception_ptr>(&outcome))
        std::rethrow_exception(*failure);
    // std::get gives a reference to the stored list; without the move the whole list would be
    // copied.
    co_return std::move(std::get<std::vector<TrackerInfo>>(outcome));
}

QCoro::Task<> CoreController::closeConnections()
{
    // The boolean is dropped: the task ends normally whether the kernel agreed, refused or stayed
    // silent. The other two methods that close or reset connections do likewise.
    co_await boolCall(ActionMethod::closeConnections);
}

QCoro::Task<> CoreController::resetConnections()
{
    co_await boolCall(ActionMethod::resetConnections);
}

QCoro::Task<> CoreController::closeConnection(const std::string& id)
{
    co_await boolCall(ActionMethod::closeConnection, id);
}

QCoro::Task<std::vector<ExternalProvider>> CoreController::getExternalProviders()
{
    std::string text = co_await textCall(ActionMethod::getExternalProviders, nullptr);
    if (text.empty())
        co_return std::vector<ExternalProvider> {};
    auto decoding = commonToJSON<Json::array_t>(std::move(text), "providers");
    const Json::array_t list = co_await std::move(decoding);
    std::vector<ExternalProvider> providers;
    providers.reserve(list.size());
    // The index goes into each element's path, so an error in decoding can name the provider at
    // fault.
    for (std::size_t i = 0; i < list.size(); ++i)
        providers.push_back(ExternalProvider::fromJson(list[i], jsonElementPath("providers", i)));
    co_return providers;
}

QCoro::Task<std::optional<ExternalProvider>> CoreController::getExternalProvider(const std::string& name)
{
    const std::string text = co_await textCall(ActionMethod::getExternalProvider, name);
    // No text means no provider to show, and silence from the kernel ends here as well.
    if (text.empty())
        co_return std::nullopt;
    co_return ExternalProvider::fromJson(decodeJson(text));
}

QCoro::Task<std::string> CoreController::updateGeoData(const UpdateGeoDataParams& params)
{
    return textCall(ActionMethod::updateGeoData, toJson(params).dump());
}

// Sends the same request as updateGeoData() but keeps silence apart: nullopt is no answer, an
// empty string an empty one. updateGeoData() gives an empty string for both.
QCoro::Task<std::optional<std::string>> CoreController::updateGeoDataReply(const UpdateGeoDataParams& params)
{
    const auto reply = co_await call(ActionMethod::updateGeoData, toJson(params).dump(), ReplyKind::text);
    if (!reply)
        co_return std::nullopt;
    co_return replyTextOf(reply);
}

QCoro::Task<std::string> CoreController::failingTextCall(ActionMethod method, Json data)
{
    const auto reply = co_await call(method, std::move(data), ReplyKind::text);
    // Empty is the kernel's success: no kernel, or no answer, must not read as one.
    if (!reply) {
        log_(LogLevel::warning, std::string("no answer to ") + std::string(enumName(method)));
        co_return AppLocalizations().coreNoAnswer().toStdString();
    }
    co_return replyTextOf(reply);
}

QCoro::Task<std::string> CoreController::updateExternalProvider(const std::string& name)
{
    return failingTextCall(ActionMethod::updateExternalProvider, name);
}

// Hands the provider's content to the kernel inside the request itself. Silence comes back as a
// message, through failingTextCall(), and not as an empty text that would read as success.
QCoro::Task<std::string> CoreController::sideLoadExternalProvider(
    const std::string& content, const std::string& name)
{
    Json request = Json::object();
    request["providerName"] = name;
    request["data"] = content;
    return failingTextCall(ActionMethod::sideLoadExternalProvider, request.dump());
}

void CoreController::startLog()
{
    runDetached(call(ActionMethod::startLog, nullptr, ReplyKind::any));
}

void CoreController::stopLog()
{
    // Not waited for, like startLog(), but this call accepts only a boolean reply, where
    // startLog() takes any kind.
    runDetached(call(ActionMethod::stopLog, nullptr, ReplyKind::boolean));
}

QCoro::Task<bool> CoreController::startListener()
{
    return boolCall(ActionMethod::startListener);
}

QCoro::Task<bool> CoreController::stopListener()
{
    return boolCall(ActionMethod::stopListener);
}

QCoro::Task<> CoreController::crash()
{
    // Ends normally even if the kernel goes down without replying, since boolCall() turns silence
    // into false.
    co_await boolCall(ActionMethod::crash);
}

QCoro::Task<std::optional<std::string>> CoreController::setupConfig(
    SetupParams params, std::function<void()> preloadInvoke)
{
    // The task starts running when it is created, so the request is already under way when
    // preloadInvoke runs, and the callback doesn't wait for the reply. Awaiting here directly
    // would delay the callback until the kernel had answered.
    auto pending = call(ActionMethod::setupConfig, toJson(params).dump(), ReplyKind::text);
    // An empty std::function throws when called, so a caller may pass none.
    if (preloadInvoke)
        preloadInvoke();
    const auto reply = co_await std::move(pending);
    if (!reply)
        co_return std::nullopt;
    co_return replyTextOf(reply);
}

QCoro::Task<std::string> CoreController::deleteFile(const QString& path)
{
    return textCall(ActionMethod::deleteFile, path.toStdString());
}

} // namespace quenzit
