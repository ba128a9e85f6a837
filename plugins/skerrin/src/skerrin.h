// The Wi-Fi SSID plug-in: serves the method channel "wifi_ssid".
#ifndef SKERRIN_SKERRIN_H
#define SKERRIN_SKERRIN_H

#include "wlan_api.h"

#include "quenzit/channel/method_call.h"
#include "quenzit/channel/method_result.h"
#include "quenzit/channel/plugin.h"
#include "quenzit/channel/plugin_registrar.h"

#include <memory>

namespace wifi_ssid {

class Skerrin : public quenzit::channel::Plugin {
public:
    static constexpr const char* kChannelName = "wifi_ssid";
    static constexpr const char* kErrorCode = "WLAN_ERROR";

    // Registers with the platform's WLAN layer: Native Wi-Fi on Windows, an empty table elsewhere.
    static void RegisterWithRegistrar(quenzit::channel::PluginRegistrar& registrar);
    // Registers on the channel "wifi_ssid", replacing the channel of an earlier registration.
    static void RegisterWithRegistrar(
        quenzit::channel::PluginRegistrar& registrar, std::unique_ptr<WlanApi> wlan);

    explicit Skerrin(std::unique_ptr<WlanApi> wlan);

    // Answers every call exactly once, before returning.
    void HandleMethodCall(
        const quenzit::channel::MethodCall& call, std::unique_ptr<quenzit::channel::MethodResult> result);

private:
    void GetSsid(quenzit::channel::MethodResult& result);

    std::unique_ptr<WlanApi> wlan_;
};

} // namespace wifi_ssid

#endif
