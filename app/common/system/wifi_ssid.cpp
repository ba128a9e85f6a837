/*
 * Asks the platform channel for the network name and sorts the answer by kind: null becomes none,
 * and text is returned as it is.
 */
#include "common/system/wifi_ssid.h"

#include "common/system/method_call.h"

namespace quenzit {

WifiSsidManager::WifiSsidManager(QzMessenger* messenger)
    : channel_(messenger, kChannelName)
{ }

WifiSsidManager& WifiSsidManager::instance()
{
    static WifiSsidManager manager(appMessenger());
    return manager;
}

QCoro::Task<std::optional<std::string>> WifiSsidManager::getSsid()
{
    auto asking = invokeChannelMethod(channel_, "getSsid");
    // Nothing here catches, so an error raised by the call reaches whoever awaits getSsid().
    const channel::EncodableValue answer = co_await std::move(asking);
    if (answer.isNull())
        co_return std::nullopt;
    if (const auto* text = answer.getIf<std::string>())
        co_return *text;
    throw PlatformException("UNEXPECTED_ANSWER", "getSsid answered neither a text nor null");
}

} // namespace quenzit
