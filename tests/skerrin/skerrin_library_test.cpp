// The built plug-in library, registered through its export the way the runner does it.
#include "skerrin_plugin_c_api.h"

#include "quenzit/channel/method_channel.h"
#include "recording_result.h"

#include <gtest/gtest.h>

namespace {

using quenzit::channel::EncodableValue;
using quenzit::channel::MethodChannel;
using quenzit::channel::testing::Answer;
using quenzit::channel::testing::recordInto;

TEST(SkerrinLibrary, RegistersWifiSsidAndAnswersThroughItsExport)
{
    QzMessenger* plugins = QzMessengerCreate();
    QzRegistrar* registrar = QzRegistrarCreate(plugins, "skerrin");
    SkerrinCApiRegisterWithRegistrar(registrar);
    EXPECT_STREQ(QzMessengerChannels(plugins), "wifi_ssid");

    {
        MethodChannel app(QzMessengerPeer(plugins), "wifi_ssid");
        Answer ssid;
        app.invokeMethod("getSsid", {}, recordInto(ssid));
        EXPECT_EQ(ssid.kind, Answer::Kind::Success);
        EXPECT_TRUE(ssid.value.isNull()); // no wireless interface here

        Answer permission;
        app.invokeMethod("checkPermission", {}, recordInto(permission));
        EXPECT_EQ(permission.value, EncodableValue(int32_t {0}));
    }

    // The runner's teardown order; the library's channel outlives it and goes at unload.
    QzMessengerDestroy(plugins);
    QzRegistrarDestroy(registrar);
}

} // namespace
