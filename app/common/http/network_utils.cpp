/*
 * Tests addresses and interface names by their values alone, without asking the system.
 */
#include "common/http/network_utils.h"

#include <QString>

#include <algorithm>

namespace quenzit {

bool includesIPv4(const std::vector<QHostAddress>& addresses)
{
    // An empty list gives false.
    return std::any_of(addresses.begin(), addresses.end(),
        [](const QHostAddress& address) { return address.protocol() == QAbstractSocket::IPv4Protocol; });
}

bool isWifi(std::string_view interfaceName)
{
    // Lowered once so that each test needs one spelling: "WLAN 2" matches, "en1" does not.
    const auto name
        = QString::fromUtf8(interfaceName.data(), static_cast<qsizetype>(interfaceName.size())).toLower();
    return name.contains(QStringLiteral("wlan")) || name.contains(QStringLiteral("wi-fi"))
        || name == QStringLiteral("en0") || name == QStringLiteral("eth0");
}

} // namespace quenzit
