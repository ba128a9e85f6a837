#pragma once

// Whether proxying runs, whether it pauses on a trusted Wi-Fi network, what the system-proxy
// manager applies and what the tray shows.

#include "models/runtime/proxy_state.h"
#include "models/runtime/tray_state.h"
#include "state/state.h"

namespace quenzit {

// Whether the start under way has become a connection: its start handler has the kernel
// listening (or, while the on-demand pause is in force, would have) on a configuration the running
// kernel accepted. Set by SetupAction once both hold; cleared by a stop, a failed start, the loss
// of the kernel and a kernel restart (whose new kernel listens on nothing until it is started).
class SessionConnected : public AutoDisposeNotifierMixin<bool> {
public:
    bool build() override { return false; }
};
inline const NotifierProvider<SessionConnected> sessionConnectedProvider {
    "sessionConnectedProvider", Lifetime::keepAlive};

// Whether a kernel restart carries a connected session: until the restart has the new kernel
// listening, or ends not connected, the traffic stays pointed at the proxy rather than going
// direct behind the user's back. Set by the restart, cleared by SetupAction.
class RestartCarry : public AutoDisposeNotifierMixin<bool> {
public:
    bool build() override { return false; }
};
inline const NotifierProvider<RestartCarry> restartCarryProvider {
    "restartCarryProvider", Lifetime::keepAlive};

// True while a run time is kept: a start was asked and not stopped, also while it still applies
// the profile or the kernel restarts under it. The toggle then stops, the tray offers "Stop".
extern const Provider<bool> isStartProvider;
// True while a start is a connection (sessionConnectedProvider) with its run time kept. The
// tray's icon, the home's "connected" words, the IP check and the pause reaction follow this; a
// start still applying the profile, or carried through a kernel restart, is started but not
// connected.
extern const Provider<bool> isConnectedProvider;
// True while traffic is to go through the kernel's mixed port: connected, or a connected session
// carried through a kernel restart. The system proxy and the app's own requests follow this.
extern const Provider<bool> isRoutedProvider;
// True while the current Wi-Fi name is exactly one of the pause list's; never without Wi-Fi.
extern const Provider<bool> suspendProvider;
// The system proxy to apply: routed and not paused, the setting, the bypass list, the port.
extern const Provider<ProxyState> proxyStateProvider;
// The tray's menu and title: isStart as started (the pause ignored), connected for the icon; its
// brightness is the platform's.
extern const Provider<TrayState> trayStateProvider;

} // namespace quenzit
