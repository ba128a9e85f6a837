#pragma once

#include "quenzit/channel.h"
#include "quenzit/channel/method_channel.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <string>

namespace quenzit {

// The app side of the Wi-Fi plug-in: asks the channel "wifi_ssid" for the connected network's name.
class WifiSsidManager {
public:
    static constexpr const char* kChannelName = "wifi_ssid";

    explicit WifiSsidManager(QzMessenger* messenger);

    // The app's one instance, on the app's messenger.
    static WifiSsidManager& instance();

    // The SSID, or none when no Wi-Fi is connected. A platform error, no plug-in or an answer
    // of another kind raises.
    QCoro::Task<std::optional<std::string>> getSsid();

private:
    channel::MethodChannel channel_;
};

} // namespace quenzit
