#pragma once

// The machine's network as the app sees it: its local address, the Wi-Fi it is on, and the counter
// that asks for a new IP-location check.

#include "providers/counting_notifier.h"
#include "state/state.h"

#include <optional>
#include <string>

namespace quenzit {

class LocalIp : public AutoDisposeNotifierMixin<std::optional<std::string>> {
public:
    std::optional<std::string> build() override { return std::nullopt; }
};
inline const NotifierProvider<LocalIp> localIpProvider {"localIpProvider", Lifetime::keepAlive};

class CurrentSSID : public AutoDisposeNotifierMixin<std::optional<std::string>> {
public:
    std::optional<std::string> build() override { return std::nullopt; }
};
inline const NotifierProvider<CurrentSSID> currentSSIDProvider {"currentSSIDProvider", Lifetime::keepAlive};

// Each change asks for a new IP-location check.
class CheckIpNum : public CountingNotifier { };
inline const NotifierProvider<CheckIpNum> checkIpNumProvider {"checkIpNumProvider", Lifetime::keepAlive};

} // namespace quenzit
