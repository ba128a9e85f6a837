// The runner's registration functions for the plug-ins that stand in here for the desktop shell's
// native sides, all steered by QUENZIT_SHELL_CONTROL.
#pragma once

#include "quenzit/channel.h"

namespace quenzit::shell {

// The system-proxy plug-in on the channel "proxy".
void registerProxyStandIn(QzRegistrar* registrar);
// The Wi-Fi SSID plug-in over a WLAN table filled from the control.
void registerControlledSkerrin(QzRegistrar* registrar);
// The window-extras plug-in on the channel "window_ext".
void registerWindowExtStandIn(QzRegistrar* registrar);

} // namespace quenzit::shell
