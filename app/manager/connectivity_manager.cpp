/*
 * Turns each connectivity report into a network name or none. onReport numbers the report and,
 * with Wi-Fi, starts askSsid, which compares that number when the answer comes. Both work on
 * Shared, not on the manager.
 */
#include "manager/connectivity_manager.h"

#include "common/time/run_detached.h"

namespace quenzit {

struct ConnectivityManager::Shared {
    Collaborators c;
    std::uint64_t latestReport = 0;
    bool alive = true;
};

ConnectivityManager::ConnectivityManager(Collaborators collaborators)
    : shared_(std::make_shared<Shared>(Shared {std::move(collaborators), 0, true}))
{
    shared_->c.service.start([weak = std::weak_ptr<Shared>(shared_)](const ConnectivityReport& report) {
        if (auto shared = weak.lock())
            onReport(shared, report);
    });
}

ConnectivityManager::~ConnectivityManager()
{
    // A waiting query keeps Shared alive, so it learns from this flag, not from an expired
    // pointer, that its answer is unwanted.
    shared_->alive = false;
    shared_->c.service.stop();
}

void ConnectivityManager::onReport(const std::shared_ptr<Shared>& shared, const ConnectivityReport& report)
{
    // Reports without Wi-Fi are numbered too: report 2 clears the name and makes a late answer to
    // report 1 stale.
    const std::uint64_t number = ++shared->latestReport;
    if (hasKind(report, ConnectivityResult::wifi))
        runDetached(askSsid(shared, number));
    else
        shared->c.setCurrentSsid(std::nullopt);
    if (shared->c.onConnectivityChanged)
        shared->c.onConnectivityChanged(report);
}

QCoro::Task<> ConnectivityManager::askSsid(std::shared_ptr<Shared> shared, std::uint64_t report)
{
    std::optional<std::string> ssid;
    try {
        // Called inside the try, so a throw from the call itself is handled like a failed wait.
        auto asking = shared->c.getSsid();
        ssid = co_await std::move(asking);
    } catch (const std::exception& error) {
        shared->c.log(LogLevel::warning, std::string("Wi-fi SSID query failed: ") + error.what());
        ssid.reset();
    }
    if (!shared->alive || report != shared->latestReport)
        co_return; // a newer report has its own answer coming, or has none
    shared->c.setCurrentSsid(ssid);
    shared->c.log(LogLevel::info, "Wi-fi SSID: " + ssid.value_or("null") + " ");
}

} // namespace quenzit
