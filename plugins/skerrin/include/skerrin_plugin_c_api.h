#ifndef SKERRIN_PLUGIN_C_API_H
#define SKERRIN_PLUGIN_C_API_H

#include "quenzit/channel.h"

#if defined(_WIN32)
#if defined(SKERRIN_BUILDING)
#define SKERRIN_API __declspec(dllexport)
#else
#define SKERRIN_API __declspec(dllimport)
#endif
#else
#define SKERRIN_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Called once by the desktop runner; registers the method channel "wifi_ssid".
SKERRIN_API void SkerrinCApiRegisterWithRegistrar(QzRegistrar* registrar);

#ifdef __cplusplus
}
#endif

#endif
