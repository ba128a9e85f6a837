#include "providers/run_state_holders.h"

#include "providers/network_holders.h"
#include "providers/platform_holders.h"
#include "providers/proxy_state_holders.h"
#include "providers/settings_holders.h"
#include "providers/traffic_holders.h"

#include <algorithm>

namespace quenzit {

namespace {

RunPhase watchPhase(Ref& ref)
{
    return ref.watch(runPhaseProvider);
}

} // namespace

bool isRunPhaseMove(RunPhase from, RunPhase to)
{
    using P = RunPhase;
    switch (from) {
    case P::stopped:
        return to == P::starting;
    case P::starting:
        // A restart under a start still starting keeps it starting.
        return to == P::connected || to == P::paused || to == P::stopped;
    case P::connected:
        return to == P::paused || to == P::reconnecting || to == P::stopped;
    case P::paused:
        // A paused session routes nothing, so its restart is a plain start again.
        return to == P::connected || to == P::starting || to == P::stopped;
    case P::reconnecting:
        // Paused while the kernel restarts: nothing is to be routed, so it is starting again.
        return to == P::connected || to == P::paused || to == P::starting || to == P::stopped;
    }
    return false;
}

bool isStartedPhase(RunPhase phase)
{
    return phase != RunPhase::stopped;
}

bool isConnectedPhase(RunPhase phase)
{
    return phase == RunPhase::connected || phase == RunPhase::paused;
}

bool isRoutedPhase(RunPhase phase)
{
    return phase == RunPhase::connected || phase == RunPhase::reconnecting;
}

const Provider<bool> isStartProvider {
    "isStartProvider", Lifetime::autoDispose, [](Ref& ref) { return isStartedPhase(watchPhase(ref)); }};

const Provider<bool> isConnectedProvider {
    "isConnectedProvider", Lifetime::autoDispose, [](Ref& ref) { return isConnectedPhase(watchPhase(ref)); }};

const Provider<bool> isRoutedProvider {
    "isRoutedProvider", Lifetime::autoDispose, [](Ref& ref) { return isRoutedPhase(watchPhase(ref)); }};

const Provider<bool> suspendProvider {
    "suspendProvider", Lifetime::autoDispose, [](Ref& ref) {
        const std::optional<std::string> ssid = ref.watch(currentSSIDProvider);
        const Shared<std::vector<std::string>> excluded = ref.watch(excludeSSIDsProvider);
        return ssid && std::find(excluded->begin(), excluded->end(), *ssid) != excluded->end();
    }};

const Provider<ProxyState> proxyStateProvider {
    "proxyStateProvider", Lifetime::autoDispose, [](Ref& ref) {
        // Not before the kernel listens on a configuration it took: a start still applying, one
        // that fails to load, or a pause whose end has not yet had the kernel told to listen
        // again never points the system at a port where nothing listens. A connected session's
        // kernel restart keeps it pointed there.
        const bool routed = isRoutedPhase(watchPhase(ref));
        struct Network {
            bool systemProxy;
            std::vector<std::string> bypassDomain;
            bool operator==(const Network&) const = default;
        };
        const Network network = ref.watch(select(networkSettingProvider, [](const NetworkProps& props) {
            return Network {props.systemProxy, props.bypassDomain};
        }));
        const std::int64_t port = ref.watch(select(
            patchClashConfigProvider, [](const PatchClashConfig& config) { return config.mixedPort; }));
        return ProxyState {routed, network.systemProxy, network.bypassDomain, static_cast<int>(port)};
    }};

const Provider<TrayState> trayStateProvider {
    "trayStateProvider", Lifetime::autoDispose, [](Ref& ref) {
        struct Patch {
            Mode mode;
            std::int64_t mixedPort;
            bool tunEnable;
            bool operator==(const Patch&) const = default;
        };
        struct App {
            bool autoLaunch;
            std::optional<std::string> locale;
            bool showTrayTitle;
            bool operator==(const App&) const = default;
        };
        TrayState state;
        const RunPhase phase = watchPhase(ref);
        state.isStart = isStartedPhase(phase);
        state.connected = isConnectedPhase(phase);
        state.systemProxy = ref.watch(
            select(networkSettingProvider, [](const NetworkProps& props) { return props.systemProxy; }));
        const Patch patch = ref.watch(select(patchClashConfigProvider, [](const PatchClashConfig& config) {
            return Patch {config.mode, config.mixedPort, config.tun.enable};
        }));
        const App app = ref.watch(select(appSettingProvider, [](const AppSettingProps& props) {
            return App {props.autoLaunch, props.locale, props.showTrayTitle};
        }));
        state.mode = patch.mode;
        state.port = static_cast<int>(patch.mixedPort);
        state.tunEnable = patch.tunEnable;
        state.autoLaunch = app.autoLaunch;
        state.locale = app.locale;
        state.showTrayTitle = app.showTrayTitle;
        state.groups = ref.watch(currentGroupsStateProvider).value;
        state.selectedMap = ref.watch(selectedMapProvider);
        state.brightness = ref.watch(systemBrightnessProvider);
        return state;
    }};

} // namespace quenzit
