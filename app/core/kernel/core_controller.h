#pragma once

#include "common/files/app_path.h"
#include "common/text/ordered_text_map.h"
#include "core/kernel/core_handler_interface.h"
#include "core/kernel/core_lifecycle.h"
#include "core/kernel/core_log.h"
#include "enum/settings_enums.h"
#include "models/kernel/change_proxy_params.h"
#include "models/kernel/delay.h"
#include "models/kernel/delay_map.h"
#include "models/kernel/external_provider.h"
#include "models/kernel/group.h"
#include "models/kernel/proxies_data.h"
#include "models/kernel/setup_params.h"
#include "models/kernel/tracker_info.h"
#include "models/kernel/traffic.h"
#include "models/kernel/update_geo_data_params.h"
#include "models/kernel/update_params.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quenzit {

// A failure the kernel reported, or a reply the app cannot do without; its text is the message.
class CoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The one facade through which the app talks to the kernel. Each operation sends its request
// through the guarded call and turns a missing reply into a neutral value; replies are decoded
// into records, and decoding failures reach the caller as exceptions.
class CoreController {
public:
    // Where the shipped geo-data files are read from.
    static constexpr const char* kGeoAssetPrefix = ":/assets/data/";
    static const std::vector<QString>& geoDataFiles();

    CoreController(CoreHandlerInterface& handler, CoreLifecycle& lifecycle, const AppPath& paths,
        QString geoAssetPrefix = kGeoAssetPrefix, CoreLogSink log = consoleCoreLog());

    // The app's one instance, on CoreService::instance() and CoreRunner::instance().
    static CoreController& instance();

    // True while the kernel is connected.
    bool isCompleted() const { return handler_.isConnected(); }
    // The kernel being brought up takes nothing but its initialisation until kernelInitialised;
    // what is asked of it meanwhile waits for the bring-up's outcome.
    void holdUntilInitialised() { handler_.holdUntilInitialised(); }
    void kernelInitialised() { handler_.kernelInitialised(); }
    // The kernel ended: every call waiting on it ends with no answer at once, and later calls too
    // until the next kernel is started.
    void kernelEnded() { handler_.kernelEnded(); }

    // Starting and stopping the kernel, handed on to the runner (CoreLifecycle).
    QCoro::Task<std::string> preload() { return lifecycle_.preload(); }
    QCoro::Task<bool> shutdown(bool isUser) { return lifecycle_.shutdown(isUser); }
    QCoro::Task<bool> destroy() { return lifecycle_.destroy(); }

    // Copies the geo-data files first; when that fails, the error is thrown and "initClash" is
    // not sent.
    QCoro::Task<bool> init(std::int64_t version);
    QCoro::Task<bool> isInit();
    // Empty: valid. No reply counts as a failed validation, worded for the user.
    QCoro::Task<std::string> validateConfig(QString path);
    QCoro::Task<std::string> validateConfigWithData(std::string config);
    // Empty: applied; otherwise the kernel's error; none when the kernel did not answer, which
    // the caller must not take for success.
    QCoro::Task<std::optional<std::string>> updateConfig(const UpdateParams& params);
    // Throws CoreError with the kernel's message, or a ShownError when the kernel did not answer.
    QCoro::Task<Json> getConfig(std::int64_t profileId);
    QCoro::Task<ProxiesData> getProxies();
    // The kernel's groups as the screens list them, members ordered by the sort type (built on a
    // worker). Logs what the report held of "GLOBAL"; an unreachable kernel gives no groups.
    QCoro::Task<std::vector<Group>> getProxiesGroups(
        ProxiesSortType sortType, DelayMap delayMap, OrderedTextMap selectedMap, std::string defaultTestUrl);
    QCoro::Task<std::string> changeProxy(const ChangeProxyParams& params);
    QCoro::Task<Traffic> getTraffic(bool onlyProxy);
    QCoro::Task<Traffic> getTotalTraffic(bool onlyProxy);
    void resetTraffic();
    // Waits 6 s for the result; a failed Delay (-1) when none comes.
    QCoro::Task<Delay> getDelay(std::string testUrl, std::string proxyName);
    QCoro::Task<std::vector<TrackerInfo>> getConnections();
    QCoro::Task<> closeConnections();
    QCoro::Task<> resetConnections();
    QCoro::Task<> closeConnection(const std::string& id);
    QCoro::Task<std::vector<ExternalProvider>> getExternalProviders();
    QCoro::Task<std::optional<ExternalProvider>> getExternalProvider(const std::string& name);
    QCoro::Task<std::string> updateGeoData(const UpdateGeoDataParams& params);
    // The same, telling no reply (no kernel, or a time-out: none) apart from success (empty).
    QCoro::Task<std::optional<std::string>> updateGeoDataReply(const UpdateGeoDataParams& params);
    // Empty: done; otherwise why not (the kernel's error, or that no kernel answered).
    QCoro::Task<std::string> updateExternalProvider(const std::string& name);
    QCoro::Task<std::string> sideLoadExternalProvider(const std::string& content, const std::string& name);
    void startLog();
    void stopLog();
    QCoro::Task<bool> startListener();
    QCoro::Task<bool> stopListener();
    QCoro::Task<> crash();
    // `preloadInvoke` runs once the request is under way, before any reply. As updateConfig:
    // none when no reply came.
    QCoro::Task<std::optional<std::string>> setupConfig(
        SetupParams params, std::function<void()> preloadInvoke = {});
    QCoro::Task<std::string> deleteFile(const QString& path);

    // Copies each geo-data file into the home directory where it is missing; throws on failure.
    void initGeo() const;

private:
    QCoro::Task<std::optional<ActionResult>> call(ActionMethod method, Json data, ReplyKind kind,
        std::optional<std::chrono::milliseconds> timeout = {});
    QCoro::Task<std::string> textCall(ActionMethod method, Json data);
    // The same, with no answer turned into a failure's text.
    QCoro::Task<std::string> failingTextCall(ActionMethod method, Json data);
    QCoro::Task<bool> boolCall(ActionMethod method, Json data = nullptr);
    QCoro::Task<Traffic> trafficCall(ActionMethod method, bool onlyProxy);

    CoreHandlerInterface& handler_;
    CoreLifecycle& lifecycle_;
    const AppPath& paths_;
    QString geoAssetPrefix_;
    CoreLogSink log_;
};

} // namespace quenzit
