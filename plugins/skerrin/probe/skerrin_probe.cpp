// Loads the built plug-in the way the runner does, asks it every method once and prints each
// answer on its own line, so the Windows build can be exercised on a Windows machine or under a
// compatibility layer. Exits with 1 unless every call was answered exactly once.
#include "skerrin_plugin_c_api.h"

#include "quenzit/channel/method_channel.h"
#include "quenzit/channel/method_result_functions.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

using quenzit::channel::EncodableValue;
using quenzit::channel::MethodChannel;
using quenzit::channel::MethodResultFunctions;

std::string describe(const EncodableValue& value)
{
    if (value.isNull())
        return "null";
    if (const auto* text = value.getIf<std::string>())
        return "text \"" + *text + "\"";
    if (const auto number = value.integer())
        return "integer " + std::to_string(*number);
    return "other";
}

} // namespace

int main()
{
    QzMessenger* plugins = QzMessengerCreate();
    QzRegistrar* registrar = QzRegistrarCreate(plugins, "skerrin");
    SkerrinCApiRegisterWithRegistrar(registrar);
    std::printf("channels: %s\n", QzMessengerChannels(plugins));

    bool allAnsweredOnce = true;
    {
        MethodChannel app(QzMessengerPeer(plugins), "wifi_ssid");
        for (const std::string method : {"getSsid", "checkPermission", "requestPermission", "getSSID"}) {
            int answers = 0;
            app.invokeMethod(method, EncodableValue(),
                std::make_unique<MethodResultFunctions>(
                    [&](const EncodableValue& value) {
                        ++answers;
                        std::printf("%s: %s\n", method.c_str(), describe(value).c_str());
                    },
                    [&](const std::string& code, const std::string& message, const EncodableValue& details) {
                        ++answers;
                        std::printf("%s: error %s \"%s\" %s\n", method.c_str(), code.c_str(), message.c_str(),
                            describe(details).c_str());
                    },
                    [&] {
                        ++answers;
                        std::printf("%s: not implemented\n", method.c_str());
                    }));
            allAnsweredOnce = allAnsweredOnce && answers == 1;
        }
    }

    QzMessengerDestroy(plugins);
    QzRegistrarDestroy(registrar);
    std::printf(
        "%s\n", allAnsweredOnce ? "every call answered once" : "a call was not answered exactly once");
    std::fflush(stdout);
    return allAnsweredOnce ? 0 : 1;
}
