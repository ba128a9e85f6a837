/*
 * Holds a container of default settings and exposes it to the settings scenes through a registry.
 * The constructor fills the registry with the screen holders and settings fields, and reset() puts
 * the main settings groups back to their defaults between scenes.
 */
#include "gallery_settings.h"

#include "core/actions/action_hooks.h"
#include "core/config/controller_secret.h"
#include "core/settings/network_dns_fields.h"
#include "core/settings/setting_fields.h"
#include "models/config/config.h"
#include "models/runtime/app_state.h"
#include "providers/screen_holders.h"
#include "providers/seeds.h"
#include "providers/settings_holders.h"

#include <QQmlEngine>

namespace quenzit {

namespace {

// The hooks keep only a pointer to the secret, so it must outlive the container built from these
// seeds.
std::vector<Override> gallerySettingsSeeds(ControllerSecret& controllerSecret)
{
    std::vector<Override> seeds = buildAppStateOverrides(AppState::initial(10, Brightness::light));
    for (Override& seed : buildConfigOverrides(Config {}))
        seeds.push_back(std::move(seed));
    ActionHooks hooks;
    hooks.controllerSecret = &controllerSecret;
    seeds.push_back(
        actionHooksProvider.overrideWithValue(std::make_shared<const ActionHooks>(std::move(hooks))));
    return seeds;
}

} // namespace

// Each member is built from the one before, so their declaration order in the class must not
// change.
GallerySettingsState::GallerySettingsState()
    : preferences_(Json {{std::string(ControllerSecret::kPreferencesKey),
        "3f9c2a7d41b85e06c1d7f2a9b4e3058d6a1c9f7e2b4d8a0536e1f9c7d2a4b8e0"}})
    , controllerSecret_(preferences_)
    , container_(gallerySettingsSeeds(controllerSecret_))
    , registry_(container_)
{
    registerScreenHolders(registry_);
    registerSettingFields(registry_);
    registerNetworkDnsFields(registry_);
    // The registry is a plain member, so QML must never try to delete it.
    QQmlEngine::setObjectOwnership(&registry_, QQmlEngine::CppOwnership);
}

void GallerySettingsState::reset()
{
    // Only the five groups below are restored; other holders keep what a scene wrote.
    const Config defaults;
    container_.notifier(appSettingProvider)->setState(defaults.appSettingProps);
    container_.notifier(themeSettingProvider)->setState(defaults.themeProps);
    container_.notifier(patchClashConfigProvider)->setState(defaults.patchClashConfig);
    container_.notifier(networkSettingProvider)->setState(defaults.networkProps);
    container_.notifier(hotKeyActionsProvider)->setState({});
}

} // namespace quenzit
