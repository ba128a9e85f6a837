/*
 * Forwards the calls of the WLAN interface to the Native Wi-Fi functions and turns their typed
 * results into the opaque pointers and plain numbers that the interface speaks of. A query opens a
 * handle, passes the list from enumInterfaces back into queryCurrentConnection and reads the
 * record it gets through connectionView. List and record are system allocations that go back
 * through freeMemory, the handle through closeHandle.
 */
#ifdef _WIN32

#include "wlan_native.h"

// clang-format off
#include <windows.h>
#include <wlanapi.h>
// clang-format on

namespace wifi_ssid {

static_assert(sizeof(WLAN_CONNECTION_ATTRIBUTES) == 604, "the connection record the query asks for");
// The shared interface has its own copies of these system values, so code without the Windows
// headers can use them; a mismatch must stop the build.
static_assert(wlan_interface_state_connected == kWlanStateConnected);
static_assert(DOT11_SSID_MAX_LENGTH == kWlanMaxSsidLength);

WlanResult WlanNative::openHandle(uint32_t clientVersion, uint32_t* negotiatedVersion, WlanHandle* handle)
{
    DWORD negotiated = 0;
    HANDLE client = nullptr;
    const DWORD result = WlanOpenHandle(clientVersion, nullptr, &negotiated, &client);
    *negotiatedVersion = negotiated;
    *handle = client;
    return result;
}

WlanResult WlanNative::closeHandle(WlanHandle handle)
{
    return WlanCloseHandle(handle, nullptr);
}

WlanResult WlanNative::enumInterfaces(WlanHandle handle, void** interfaceList)
{
    PWLAN_INTERFACE_INFO_LIST list = nullptr;
    const DWORD result = WlanEnumInterfaces(handle, nullptr, &list);
    *interfaceList = list;
    return result;
}

size_t WlanNative::interfaceCount(const void* interfaceList) const
{
    return static_cast<const WLAN_INTERFACE_INFO_LIST*>(interfaceList)->dwNumberOfItems;
}

WlanResult WlanNative::queryCurrentConnection(
    WlanHandle handle, const void* interfaceList, size_t index, void** connection)
{
    const auto* list = static_cast<const WLAN_INTERFACE_INFO_LIST*>(interfaceList);
    DWORD dataSize = sizeof(WLAN_CONNECTION_ATTRIBUTES);
    PVOID data = nullptr;
    // The index is used as given, so it must lie below interfaceCount of this same list.
    const DWORD result = WlanQueryInterface(handle, &list->InterfaceInfo[index].InterfaceGuid,
        wlan_intf_opcode_current_connection, nullptr, &dataSize, &data, nullptr);
    *connection = data;
    return result;
}

WlanConnectionView WlanNative::connectionView(const void* connection) const
{
    const auto* attributes = static_cast<const WLAN_CONNECTION_ATTRIBUTES*>(connection);
    const DOT11_SSID& ssid = attributes->wlanAssociationAttributes.dot11Ssid;
    // The ssid pointer leads into the record itself and is valid only until freeMemory takes that
    // record back.
    return {static_cast<uint32_t>(attributes->isState), ssid.uSSIDLength, ssid.ucSSID};
}

void WlanNative::freeMemory(void* memory)
{
    WlanFreeMemory(memory);
}

} // namespace wifi_ssid

#endif
