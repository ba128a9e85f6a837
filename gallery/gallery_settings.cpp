#include "gallery_settings.h"

#include "core/settings/network_dns_fields.h"
#include "core/settings/setting_fields.h"
#include "models/app_state.h"
#include "models/config.h"
#include "providers/screen_holders.h"
#include "providers/seeds.h"
#include "providers/settings_holders.h"

#include <QQmlEngine>

namespace quenzit {

namespace {

std::vector<Override> gallerySettingsSeeds()
{
    std::vector<Override> seeds = buildAppStateOverrides(AppState::initial(10, Brightness::light));
    for (Override& seed : buildConfigOverrides(Config {}))
        seeds.push_back(std::move(seed));
    return seeds;
}

} // namespace

GallerySettingsState::GallerySettingsState()
    : container_(gallerySettingsSeeds())
    , registry_(container_)
{
    registerScreenHolders(registry_);
    registerSettingFields(registry_);
    registerNetworkDnsFields(registry_);
    QQmlEngine::setObjectOwnership(&registry_, QQmlEngine::CppOwnership);
}

void GallerySettingsState::reset()
{
    const Config defaults;
    container_.notifier(appSettingProvider)->setState(defaults.appSettingProps);
    container_.notifier(themeSettingProvider)->setState(defaults.themeProps);
    container_.notifier(patchClashConfigProvider)->setState(defaults.patchClashConfig);
    container_.notifier(networkSettingProvider)->setState(defaults.networkProps);
    container_.notifier(hotKeyActionsProvider)->setState({});
}

} // namespace quenzit
