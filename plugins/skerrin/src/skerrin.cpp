#include "skerrin.h"

#include "ssid_query.h"
#include "ssid_text.h"
#include "wlan_native.h"
#include "wlan_table.h"

#include "quenzit/channel/method_channel.h"

#include <utility>

namespace wifi_ssid {

using quenzit::channel::EncodableValue;
using quenzit::channel::MethodCall;
using quenzit::channel::MethodChannel;
using quenzit::channel::MethodResult;
using quenzit::channel::PluginRegistrar;

namespace {

// The channel of the latest registration; it goes when the next registration replaces it or when
// the library is unloaded. It holds a reference to its messenger, so it may outlive the runner's
// teardown safely.
std::unique_ptr<MethodChannel> channelHolder;

std::unique_ptr<WlanApi> platformWlan()
{
#ifdef _WIN32
    return std::make_unique<WlanNative>();
#else
    return std::make_unique<WlanTable>(); // no wireless interface here
#endif
}

} // namespace

void Skerrin::RegisterWithRegistrar(PluginRegistrar& registrar)
{
    RegisterWithRegistrar(registrar, platformWlan());
}

void Skerrin::RegisterWithRegistrar(PluginRegistrar& registrar, std::unique_ptr<WlanApi> wlan)
{
    channelHolder = std::make_unique<MethodChannel>(registrar.messenger(), kChannelName);
    auto plugin = std::make_unique<Skerrin>(std::move(wlan));
    // The registrar owns the plug-in and outlives every message the channel can receive.
    channelHolder->setMethodCallHandler(
        [raw = plugin.get()](const MethodCall& call, std::unique_ptr<MethodResult> result) {
            raw->HandleMethodCall(call, std::move(result));
        });
    registrar.addPlugin(std::move(plugin));
}

Skerrin::Skerrin(std::unique_ptr<WlanApi> wlan)
    : wlan_(std::move(wlan))
{ }

void Skerrin::HandleMethodCall(const MethodCall& call, std::unique_ptr<MethodResult> result)
{
    if (call.method == "getSsid") {
        GetSsid(*result);
    } else if (call.method == "checkPermission" || call.method == "requestPermission") {
        // Windows asks no permission for the SSID query.
        result->success(EncodableValue(int32_t {0}));
    } else {
        result->notImplemented();
    }
}

void Skerrin::GetSsid(MethodResult& result)
{
    const SsidAnswer answer = queryCurrentSsid(*wlan_);
    if (const auto* ssid = std::get_if<std::string>(&answer)) {
        result.success(EncodableValue(ssidText(*ssid)));
    } else if (const auto* failure = std::get_if<WlanFailure>(&answer)) {
        result.error(kErrorCode, failure->message, EncodableValue(static_cast<int32_t>(failure->code)));
    } else {
        result.success();
    }
}

} // namespace wifi_ssid
