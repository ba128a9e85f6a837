#pragma once

// The settings record, one holder per section, so that a change to one section re-runs only
// what depends on it. configProvider puts the sections back together for saving.

#include "models/config/config.h"
#include "state/state.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quenzit {

template <class T> class SectionNotifier : public AutoDisposeNotifierMixin<T> {
public:
    T build() override { return T {}; }
};

class AppSetting : public SectionNotifier<AppSettingProps> { };
inline const NotifierProvider<AppSetting> appSettingProvider {"appSettingProvider", Lifetime::autoDispose};

// Window moves and resizes land here whether or not anything watches the settings.
class WindowSetting : public SectionNotifier<WindowProps> { };
inline const NotifierProvider<WindowSetting> windowSettingProvider {
    "windowSettingProvider", Lifetime::keepAlive};

class VpnSetting : public SectionNotifier<VpnProps> { };
inline const NotifierProvider<VpnSetting> vpnSettingProvider {"vpnSettingProvider", Lifetime::autoDispose};

class NetworkSetting : public SectionNotifier<NetworkProps> { };
inline const NotifierProvider<NetworkSetting> networkSettingProvider {
    "networkSettingProvider", Lifetime::autoDispose};

class ThemeSetting : public SectionNotifier<ThemeProps> { };
inline const NotifierProvider<ThemeSetting> themeSettingProvider {
    "themeSettingProvider", Lifetime::autoDispose};

// The exact 64-bit id of the selected profile; null when none is.
class CurrentProfileId : public SectionNotifier<std::optional<std::int64_t>> { };
inline const NotifierProvider<CurrentProfileId> currentProfileIdProvider {
    "currentProfileIdProvider", Lifetime::autoDispose};

// Passes the stored WebDAV settings through unchanged; nothing writes it.
class DavSetting : public SectionNotifier<std::optional<DAVProps>> { };
inline const NotifierProvider<DavSetting> davSettingProvider {"davSettingProvider", Lifetime::autoDispose};

// Whether the app's DNS settings replace the profile's.
class OverrideDns : public SectionNotifier<bool> { };
inline const NotifierProvider<OverrideDns> overrideDnsProvider {"overrideDnsProvider", Lifetime::autoDispose};

class HotKeyActions : public SectionNotifier<Shared<std::vector<HotKeyAction>>> { };
inline const NotifierProvider<HotKeyActions> hotKeyActionsProvider {
    "hotKeyActionsProvider", Lifetime::autoDispose};

class ProxiesStyleSetting : public SectionNotifier<ProxiesStyleProps> { };
inline const NotifierProvider<ProxiesStyleSetting> proxiesStyleSettingProvider {
    "proxiesStyleSettingProvider", Lifetime::autoDispose};

// The user's overrides of the kernel configuration (the record is called PatchClashConfig).
class PatchClashConfigNotifier : public SectionNotifier<PatchClashConfig> { };
inline const NotifierProvider<PatchClashConfigNotifier> patchClashConfigProvider {
    "patchClashConfigProvider", Lifetime::autoDispose};

// Wi-Fi networks on which proxying pauses.
class ExcludeSSIDs : public SectionNotifier<Shared<std::vector<std::string>>> { };
inline const NotifierProvider<ExcludeSSIDs> excludeSSIDsProvider {
    "excludeSSIDsProvider", Lifetime::autoDispose};

// The whole record from the twelve sections. The legacy script and rule lists and the IPv6
// marker never come back from a load: a save writes them empty and false.
Config assembleConfig(Ref& ref);
inline const Provider<Config> configProvider {"configProvider", Lifetime::autoDispose, assembleConfig};

} // namespace quenzit
