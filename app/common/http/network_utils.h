#pragma once

#include <QHostAddress>

#include <string_view>
#include <vector>

namespace quenzit {

// True when one of the addresses is IPv4.
bool includesIPv4(const std::vector<QHostAddress>& addresses);
// True for Wi-Fi interface names: containing "wlan" or "wi-fi" in any case, or "en0" or "eth0".
bool isWifi(std::string_view interfaceName);

} // namespace quenzit
