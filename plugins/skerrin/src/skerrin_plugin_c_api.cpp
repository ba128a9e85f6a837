/*
 * Exposes the C++ plug-in through one C function, wrapping the C registrar for the overload that
 * picks the platform's WLAN layer.
 */
#include "skerrin_plugin_c_api.h"

#include "skerrin.h"

#include "quenzit/channel/plugin_registrar.h"

extern "C" void SkerrinCApiRegisterWithRegistrar(QzRegistrar* registrar)
{
    quenzit::channel::PluginRegistrar cppRegistrar(registrar);
    wifi_ssid::Skerrin::RegisterWithRegistrar(cppRegistrar);
}
