#include "providers/run_state_holders.h"

#include "providers/network_holders.h"
#include "providers/platform_holders.h"
#include "providers/proxy_state_holders.h"
#include "providers/settings_holders.h"
#include "providers/traffic_holders.h"

#include <algorithm>

namespace quenzit {

namespace {

bool watchStarted(Ref& ref)
{
    return ref.watch(
        select(runTimeProvider, [](const std::optional<std::int64_t>& time) { return time.has_value(); }));
}

bool watchConnected(Ref& ref)
{
    const bool started = watchStarted(ref);
    const bool connected = ref.watch(sessionConnectedProvider);
    return started && connected;
}

bool watchRouted(Ref& ref)
{
    const bool started = watchStarted(ref);
    const bool connected = ref.watch(sessionConnectedProvider);
    const bool carried = ref.watch(restartCarryProvider);
    return started && (connected || carried);
}

} // namespace

const Provider<bool> isStartProvider {"isStartProvider", Lifetime::autoDispose, watchStarted};

const Provider<bool> isConnectedProvider {"isConnectedProvider", Lifetime::autoDispose, watchConnected};

const Provider<bool> isRoutedProvider {"isRoutedProvider", Lifetime::autoDispose, watchRouted};

const Provider<bool> suspendProvider {
    "suspendProvider", Lifetime::autoDispose, [](Ref& ref) {
        const std::optional<std::string> ssid = ref.watch(currentSSIDProvider);
        const Shared<std::vector<std::string>> excluded = ref.watch(excludeSSIDsProvider);
        return ssid && std::find(excluded->begin(), excluded->end(), *ssid) != excluded->end();
    }};

const Provider<ProxyState> proxyStateProvider {
    "proxyStateProvider", Lifetime::autoDispose, [](Ref& ref) {
        const bool suspended = ref.watch(suspendProvider);
        // Not before the kernel listens on a configuration it took: a start still applying, or
        // one that fails to load, never points the system at a port where nothing listens. A
        // connected session's kernel restart keeps it pointed there.
        const bool started = watchRouted(ref);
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
        return ProxyState {
            started && !suspended, network.systemProxy, network.bypassDomain, static_cast<int>(port)};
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
        state.isStart = watchStarted(ref);
        state.connected = watchConnected(ref);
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
