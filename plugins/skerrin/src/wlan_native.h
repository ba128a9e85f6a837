// The WLAN layer on Windows: the Native Wi-Fi client functions of wlanapi.dll.
#ifndef SKERRIN_WLAN_NATIVE_H
#define SKERRIN_WLAN_NATIVE_H

#ifdef _WIN32

#include "wlan_api.h"

namespace wifi_ssid {

// Answers the WLAN interface from the running Windows system. It keeps no state between calls: the
// caller holds the handle, the interface list and the connection record, passes them back in and
// returns them through closeHandle and freeMemory.
class WlanNative : public WlanApi {
public:
    WlanResult openHandle(uint32_t clientVersion, uint32_t* negotiatedVersion, WlanHandle* handle) override;
    WlanResult closeHandle(WlanHandle handle) override;
    WlanResult enumInterfaces(WlanHandle handle, void** interfaceList) override;
    size_t interfaceCount(const void* interfaceList) const override;
    WlanResult queryCurrentConnection(
        WlanHandle handle, const void* interfaceList, size_t index, void** connection) override;
    WlanConnectionView connectionView(const void* connection) const override;
    void freeMemory(void* memory) override;
};

} // namespace wifi_ssid

#endif
#endif
