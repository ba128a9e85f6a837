// Reads the SSID of the first connected wireless interface. The first interface in the list that
// is connected decides; a switched-off, disconnected or absent adapter, or denied access, gives no
// SSID; only failing to open the client or to list the interfaces is an error. Every handle and
// buffer obtained is released before the answer, on every path.
#ifndef SKERRIN_SSID_QUERY_H
#define SKERRIN_SSID_QUERY_H

#include "wlan_api.h"

#include <string>
#include <variant>

namespace wifi_ssid {

struct WlanFailure {
    WlanResult code = 0;
    std::string message;

    friend bool operator==(const WlanFailure&, const WlanFailure&) = default;
};

// No SSID, the SSID's raw bytes (1 to 32 of them), or a failure.
using SsidAnswer = std::variant<std::monostate, std::string, WlanFailure>;

SsidAnswer queryCurrentSsid(WlanApi& wlan);

} // namespace wifi_ssid

#endif
