#include "ssid_query.h"

namespace wifi_ssid {

namespace {

// Released when the scope ends, so no early answer can leak them. The buffer guards are declared
// after the handle guard: buffers go back before the handle is closed.
class HandleGuard {
public:
    HandleGuard(WlanApi& wlan, WlanHandle handle)
        : wlan_(wlan)
        , handle_(handle)
    { }
    HandleGuard(const HandleGuard&) = delete;
    HandleGuard& operator=(const HandleGuard&) = delete;
    ~HandleGuard() { wlan_.closeHandle(handle_); }

private:
    WlanApi& wlan_;
    WlanHandle handle_;
};

class MemoryGuard {
public:
    MemoryGuard(WlanApi& wlan, void* memory)
        : wlan_(wlan)
        , memory_(memory)
    { }
    MemoryGuard(const MemoryGuard&) = delete;
    MemoryGuard& operator=(const MemoryGuard&) = delete;
    ~MemoryGuard()
    {
        if (memory_)
            wlan_.freeMemory(memory_);
    }

private:
    WlanApi& wlan_;
    void* memory_;
};

} // namespace

SsidAnswer queryCurrentSsid(WlanApi& wlan)
{
    uint32_t negotiatedVersion = 0;
    WlanHandle handle = nullptr;
    const WlanResult opened = wlan.openHandle(kWlanClientVersion, &negotiatedVersion, &handle);
    if (opened == kWlanAccessDenied)
        return std::monostate {};
    if (opened != kWlanSuccess)
        return WlanFailure {opened, "Failed to open WLAN handle"};
    HandleGuard handleGuard(wlan, handle);

    void* list = nullptr;
    const WlanResult listed = wlan.enumInterfaces(handle, &list);
    MemoryGuard listGuard(wlan, list);
    if (listed == kWlanAccessDenied)
        return std::monostate {};
    if (listed != kWlanSuccess)
        return WlanFailure {listed, "Failed to enumerate WLAN interfaces"};

    std::string ssid;
    const size_t count = list ? wlan.interfaceCount(list) : 0;
    for (size_t index = 0; index < count; ++index) {
        void* connection = nullptr;
        const WlanResult queried = wlan.queryCurrentConnection(handle, list, index, &connection);
        MemoryGuard connectionGuard(wlan, connection);
        if (queried == kWlanAccessDenied)
            return std::monostate {};
        if (queried != kWlanSuccess || !connection)
            continue; // this interface cannot tell; the next one may
        const WlanConnectionView view = wlan.connectionView(connection);
        if (view.state != kWlanStateConnected)
            continue;
        if (view.ssid && view.ssidLength >= 1 && view.ssidLength <= kWlanMaxSsidLength)
            ssid.assign(reinterpret_cast<const char*>(view.ssid), view.ssidLength);
        break; // the first connected interface decides, even with an unusable SSID length
    }
    if (ssid.empty())
        return std::monostate {};
    return ssid;
}

} // namespace wifi_ssid
