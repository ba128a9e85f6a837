// The slice of the Native Wi-Fi client interface that the SSID query needs, behind one interface:
// the Windows implementation calls the system's wlanapi, the stand-in answers from a table.
// Results are Windows system error codes (0 success, 5 access denied). Buffers and handles are
// opaque; whatever one of them hands out must go back through freeMemory / closeHandle.
#ifndef SKERRIN_WLAN_API_H
#define SKERRIN_WLAN_API_H

#include <cstddef>
#include <cstdint>

namespace wifi_ssid {

using WlanResult = uint32_t;
using WlanHandle = void*;

inline constexpr WlanResult kWlanSuccess = 0;
inline constexpr WlanResult kWlanAccessDenied = 5;
inline constexpr uint32_t kWlanClientVersion = 2;
inline constexpr uint32_t kWlanStateConnected = 1;
inline constexpr size_t kWlanMaxSsidLength = 32;

// What the query reads of one interface's current connection.
struct WlanConnectionView {
    uint32_t state = 0;
    uint32_t ssidLength = 0;
    const uint8_t* ssid = nullptr; // the 32-byte SSID field
};

class WlanApi {
public:
    virtual ~WlanApi() = default;

    virtual WlanResult openHandle(uint32_t clientVersion, uint32_t* negotiatedVersion, WlanHandle* handle)
        = 0;
    virtual WlanResult closeHandle(WlanHandle handle) = 0;
    virtual WlanResult enumInterfaces(WlanHandle handle, void** interfaceList) = 0;
    virtual size_t interfaceCount(const void* interfaceList) const = 0;
    // The current connection of the list's interface at index.
    virtual WlanResult queryCurrentConnection(
        WlanHandle handle, const void* interfaceList, size_t index, void** connection)
        = 0;
    virtual WlanConnectionView connectionView(const void* connection) const = 0;
    virtual void freeMemory(void* memory) = 0;
};

} // namespace wifi_ssid

#endif
