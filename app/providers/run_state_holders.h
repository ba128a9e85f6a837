#pragma once

// Where a run of proxying stands, whether it pauses on a trusted Wi-Fi network, what the
// system-proxy manager applies and what the tray shows.

#include "enum/runtime_enums.h"
#include "models/runtime/proxy_state.h"
#include "models/runtime/tray_state.h"
#include "state/state.h"

namespace quenzit {

class SetupAction;
// Lets a test of the readers put the phase where it wants it; defined by the tests only.
struct RunPhaseTestAccess;

// The one record of a run's life. Only SetupAction moves it, and only along the moves its
// transition table allows; every other reader derives what it shows or routes from it, so no two
// readers can disagree about what is true.
class RunPhaseState : public Notifier<RunPhase> {
public:
    RunPhase build() override { return RunPhase::stopped; }

    // Hidden: the phase moves through put() only.
    void setState(RunPhase) = delete;

private:
    friend class SetupAction;
    friend struct RunPhaseTestAccess;
    void put(RunPhase phase) { Notifier<RunPhase>::setState(phase); }
};
inline const NotifierProvider<RunPhaseState> runPhaseProvider {"runPhaseProvider", Lifetime::keepAlive};

// Whether `to` may follow `from` (staying put is no move).
bool isRunPhaseMove(RunPhase from, RunPhase to);

// The phases that count as started: any but stopped. The toggle then stops, the tray offers
// "Stop", the run time is kept.
bool isStartedPhase(RunPhase phase);
// The phases of a connection: the kernel listens on a configuration it accepted, or would but for
// the on-demand pause. The tray's icon and the home's "connected" words follow them.
bool isConnectedPhase(RunPhase phase);
// The phases in which traffic goes through the kernel's mixed port: connected, or a connected
// session carried through a kernel restart. The system proxy, the app's own requests and the IP
// check follow them.
bool isRoutedPhase(RunPhase phase);

extern const Provider<bool> isStartProvider;
extern const Provider<bool> isConnectedProvider;
extern const Provider<bool> isRoutedProvider;
// True while the current Wi-Fi name is exactly one of the pause list's; never without Wi-Fi.
extern const Provider<bool> suspendProvider;
// The system proxy to apply: routed (the pause is a phase of its own), the setting, the bypass
// list, the port.
extern const Provider<ProxyState> proxyStateProvider;
// The tray's menu and title: isStart as started (the pause ignored), connected for the icon; its
// brightness is the platform's.
extern const Provider<TrayState> trayStateProvider;

} // namespace quenzit
