#pragma once

// Whether proxying runs, whether it pauses on a trusted Wi-Fi network, what the system-proxy
// manager applies and what the tray shows.

#include "models/runtime/proxy_state.h"
#include "models/runtime/tray_state.h"
#include "state/state.h"

namespace quenzit {

// True while a run time is kept, that is while proxying is started, also while a start is still
// applying the profile: the tray and the home then offer the stop.
extern const Provider<bool> isStartProvider;
// True while a started run has a configuration the kernel accepted: a start still applying the
// profile for a kernel that has none is started but not yet connected. The system proxy, the
// app's own requests, the IP check, the tray's icon and the "connected" words follow this.
extern const Provider<bool> isConnectedProvider;
// True while the current Wi-Fi name is exactly one of the pause list's; never without Wi-Fi.
extern const Provider<bool> suspendProvider;
// The system proxy to apply: connected and not paused, the setting, the bypass list, the port.
extern const Provider<ProxyState> proxyStateProvider;
// The tray's menu and title; its isStart ignores the pause, its brightness is the platform's.
extern const Provider<TrayState> trayStateProvider;

} // namespace quenzit
