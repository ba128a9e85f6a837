/*
 * Puts the twelve settings sections back into one Config by watching each section's holder, so
 * that a change to one of them makes the record again.
 */
#include "providers/settings_holders.h"

namespace quenzit {

Config assembleConfig(Ref& ref)
{
    Config config;
    config.appSettingProps = ref.watch(appSettingProvider);
    config.windowProps = ref.watch(windowSettingProvider);
    config.vpnProps = ref.watch(vpnSettingProvider);
    config.networkProps = ref.watch(networkSettingProvider);
    config.themeProps = ref.watch(themeSettingProvider);
    config.currentProfileId = ref.watch(currentProfileIdProvider);
    config.davProps = ref.watch(davSettingProvider);
    config.overrideDns = ref.watch(overrideDnsProvider);
    // The holder keeps a Shared vector and Config a plain one, so get() unwraps it.
    config.hotKeyActions = ref.watch(hotKeyActionsProvider).get();
    config.proxiesStyleProps = ref.watch(proxiesStyleSettingProvider);
    config.patchClashConfig = ref.watch(patchClashConfigProvider);
    config.excludeSSIDs = ref.watch(excludeSSIDsProvider).get();
    return config;
}

} // namespace quenzit
