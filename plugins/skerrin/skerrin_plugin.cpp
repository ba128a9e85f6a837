/*
 * Registers a callback on the channel "wifi_ssid" that answers each message with a null,
 * zero-length response, whatever the message holds.
 */
#include "skerrin_plugin_c_api.h"

namespace {
void onMessage(QzMessenger* messenger, const char*, const uint8_t*, size_t, QzResponseHandle* handle, void*)
{
    QzMessengerSendResponse(messenger, handle, nullptr, 0);
}
} // namespace

extern "C" void SkerrinCApiRegisterWithRegistrar(QzRegistrar* registrar)
{
    QzMessengerSetCallback(QzRegistrarGetMessenger(registrar), "wifi_ssid", onMessage, nullptr);
}
