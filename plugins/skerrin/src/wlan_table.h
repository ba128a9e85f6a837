// The stand-in WLAN layer: a table of interfaces that tests fill, and a ledger of every handle
// and buffer handed out, so a test can see that each one came back exactly once.
#ifndef SKERRIN_WLAN_TABLE_H
#define SKERRIN_WLAN_TABLE_H

#include "wlan_api.h"

#include <array>
#include <set>
#include <string_view>
#include <vector>

namespace wifi_ssid {

struct WlanTableInterface {
    WlanResult queryResult = kWlanSuccess;
    bool returnsData = true; // a successful query that hands back no data
    uint32_t state = kWlanStateConnected;
    uint32_t ssidLength = 0; // may lie outside 1..32 on purpose
    std::array<uint8_t, kWlanMaxSsidLength> ssid {};

    static WlanTableInterface connected(std::string_view ssid);
    static WlanTableInterface inState(uint32_t state, std::string_view ssid = {});
    static WlanTableInterface failing(WlanResult queryResult);
};

class WlanTable : public WlanApi {
public:
    WlanResult openResult = kWlanSuccess;
    WlanResult enumResult = kWlanSuccess;
    std::vector<WlanTableInterface> interfaces;

    ~WlanTable() override;

    WlanResult openHandle(uint32_t clientVersion, uint32_t* negotiatedVersion, WlanHandle* handle) override;
    WlanResult closeHandle(WlanHandle handle) override;
    WlanResult enumInterfaces(WlanHandle handle, void** interfaceList) override;
    size_t interfaceCount(const void* interfaceList) const override;
    WlanResult queryCurrentConnection(
        WlanHandle handle, const void* interfaceList, size_t index, void** connection) override;
    WlanConnectionView connectionView(const void* connection) const override;
    void freeMemory(void* memory) override;

    size_t openHandles() const { return handles_.size(); }
    size_t liveBuffers() const { return lists_.size() + connections_.size(); }
    size_t handlesOpened() const { return handlesOpened_; }
    size_t buffersHandedOut() const { return buffersHandedOut_; }
    // Closes and frees of things never handed out, or handed back twice, and uses of a stale handle.
    size_t misuses() const { return misuses_; }
    // The interface indexes queried, in order.
    const std::vector<size_t>& queried() const { return queried_; }
    uint32_t lastClientVersion() const { return lastClientVersion_; }

private:
    struct List {
        size_t count = 0;
    };
    struct Connection {
        uint32_t state = 0;
        uint32_t ssidLength = 0;
        std::array<uint8_t, kWlanMaxSsidLength> ssid {};
    };

    bool knownHandle(WlanHandle handle);

    std::set<WlanHandle> handles_;
    std::set<const List*> lists_;
    std::set<const Connection*> connections_;
    uintptr_t nextHandle_ = 1;
    size_t handlesOpened_ = 0;
    size_t buffersHandedOut_ = 0;
    size_t misuses_ = 0;
    std::vector<size_t> queried_;
    uint32_t lastClientVersion_ = 0;
};

} // namespace wifi_ssid

#endif
