#pragma once

#include "common/system/connectivity.h"
#include "core/kernel/core_log.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quenzit {

// Follows the connectivity reports and keeps the name of the connected Wi-Fi network current.
// A report with Wi-Fi asks for the name without waiting; one without clears it at once. Only the
// answer for the newest report counts: an answer that arrives after a newer report is dropped,
// so a stale trusted name can never pause the proxy on an untrusted network. A failed query
// counts as no name (and is logged), so a pause never outlives the network it was for.
class ConnectivityManager {
public:
    using SsidQuery = std::function<QCoro::Task<std::optional<std::string>>()>;

    struct Collaborators {
        ConnectivityService& service;
        // WifiSsidManager::getSsid.
        SsidQuery getSsid;
        // currentSSIDProvider.
        std::function<void(std::optional<std::string>)> setCurrentSsid;
        // The application root's callback, called with every report right after the SSID step
        // was started (not waiting for its answer).
        std::function<void(const ConnectivityReport&)> onConnectivityChanged;
        CoreLogSink log = consoleCoreLog();
    };

    // Subscribes at once ("mounted").
    explicit ConnectivityManager(Collaborators collaborators);
    // Unsubscribes; answers still on their way are dropped.
    ~ConnectivityManager();
    ConnectivityManager(const ConnectivityManager&) = delete;
    ConnectivityManager& operator=(const ConnectivityManager&) = delete;

private:
    struct Shared;
    static void onReport(const std::shared_ptr<Shared>& shared, const ConnectivityReport& report);
    static QCoro::Task<> askSsid(std::shared_ptr<Shared> shared, std::uint64_t report);

    std::shared_ptr<Shared> shared_;
};

} // namespace quenzit
