/*
 * Turns the Windows adapter list into a report of active connection kinds and hands it to the
 * handler when it changes. start() queues a first check and subscribes to interface changes; a
 * notification arrives on a system thread and only posts another check to the thread that owns
 * context_. Each check reads all adapters afresh and compares the result with the last report, so
 * a burst of notifications with the same outcome reaches the handler once.
 */
#ifdef _WIN32

#include "common/system/connectivity.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

// clang-format off
#include <winsock2.h>
#include <ws2ipdef.h>
#include <iphlpapi.h>
#include <netioapi.h>
// clang-format on

#include <array>
#include <memory>
#include <optional>
#include <vector>

// Older SDKs (mingw's among them) lack the mobile broadband interface types.
#ifndef IF_TYPE_WWANPP
#define IF_TYPE_WWANPP 243
#endif
#ifndef IF_TYPE_WWANPP2
#define IF_TYPE_WWANPP2 244
#endif

namespace quenzit {
namespace {

ConnectivityResult kindOf(const IP_ADAPTER_ADDRESSES& adapter)
{
    switch (adapter.IfType) {
    case IF_TYPE_IEEE80211:
        return ConnectivityResult::wifi;
    case IF_TYPE_ETHERNET_CSMACD:
        return ConnectivityResult::ethernet;
    case IF_TYPE_WWANPP:
    case IF_TYPE_WWANPP2:
        return ConnectivityResult::mobile;
    case IF_TYPE_PPP:
    case IF_TYPE_TUNNEL:
    case IF_TYPE_PROP_VIRTUAL:
        return ConnectivityResult::vpn;
    default:
        return ConnectivityResult::other;
    }
}

// The kinds of the adapters that are up, loopback left out.
ConnectivityReport readAdapters()
{
    ULONG size = 16 * 1024;
    std::vector<unsigned char> buffer;
    ULONG status = ERROR_BUFFER_OVERFLOW;
    // When the buffer is too small, the call stores the needed size in size and the next pass
    // allocates that much. The list can grow between two calls, hence up to three tries. If none
    // succeeds, the report ends up as [none].
    for (int attempt = 0; attempt < 3 && status == ERROR_BUFFER_OVERFLOW; ++attempt) {
        buffer.resize(size);
        status = GetAdaptersAddresses(AF_UNSPEC,
            GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER, nullptr,
            reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
    }
    // One flag per kind merges duplicates and fixes the order: two Ethernet adapters and a Wi-Fi
    // one give [wifi, ethernet], whatever order Windows lists them in.
    std::array<bool, enumCount<ConnectivityResult>()> present {};
    if (status == NO_ERROR) {
        for (auto* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter;
             adapter = adapter->Next) {
            if (adapter->OperStatus != IfOperStatusUp || adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK)
                continue;
            present[enumIndex(kindOf(*adapter))] = true;
        }
    }
    ConnectivityReport report;
    for (ConnectivityResult kind : enumValues<ConnectivityResult>()) {
        if (present[enumIndex(kind)])
            report.push_back(kind);
    }
    if (report.empty())
        report.push_back(ConnectivityResult::none);
    return report;
}

class WindowsConnectivity final : public ConnectivityService {
public:
    ~WindowsConnectivity() override { stop(); }

    void start(Handler handler) override
    {
        // A second start() first ends the earlier subscription, so its callbacks cannot mix with
        // the new one's.
        stop();
        handler_ = std::move(handler);
        context_ = std::make_unique<QObject>();
        // With no last report, the first check has nothing to match and so always reports.
        last_.reset();
        // Queued, so the handler runs from the event loop and not inside start().
        QMetaObject::invokeMethod(
            context_.get(), [this] { check(); }, Qt::QueuedConnection);
        // FALSE asks for no initial notification; the check queued above supplies the first
        // report.
        NotifyIpInterfaceChange(AF_UNSPEC, &WindowsConnectivity::changed, this, FALSE, &notification_);
    }

    void stop() override
    {
        // Returns once no callback runs any more; what they posted dies with the context.
        if (notification_) {
            CancelMibChangeNotify2(notification_);
            notification_ = nullptr;
        }
        // Comes after the cancellation because changed() reads context_ on a system thread.
        context_.reset();
        handler_ = nullptr;
    }

private:
    // On a system thread: the UI thread reads the adapters again.
    static void WINAPI changed(PVOID self, PMIB_IPINTERFACE_ROW, MIB_NOTIFICATION_TYPE)
    {
        auto* service = static_cast<WindowsConnectivity*>(self);
        QPointer<QObject> context = service->context_.get();
        if (context)
            QMetaObject::invokeMethod(
                context, [service] { service->check(); }, Qt::QueuedConnection);
    }

    void check()
    {
        ConnectivityReport report = readAdapters();
        if (last_ && *last_ == report)
            return;
        last_ = report;
        if (handler_)
            handler_(report);
    }

    Handler handler_;
    std::unique_ptr<QObject> context_;
    HANDLE notification_ = nullptr;
    std::optional<ConnectivityReport> last_;
};

} // namespace

std::unique_ptr<ConnectivityService> makeConnectivityService()
{
    return std::make_unique<WindowsConnectivity>();
}

} // namespace quenzit

#endif
