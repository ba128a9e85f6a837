// Qt Quick Test of the settings screens. `SettingsFixture.registry` stands in for Holders over a
// container of the test's own; the fixture also counts stores of the kernel overrides and puts
// the defaults back between tests.
#include "common/preferences/memory_preferences_store.h"
#include "core/actions/action_hooks.h"
#include "core/config/controller_secret.h"
#include "core/settings/setting_fields.h"
#include "models/config/config.h"
#include "models/runtime/app_state.h"
#include "providers/screen_holders.h"
#include "providers/seeds.h"
#include "providers/settings_holders.h"
#include "qml_test_setup.h"
#include "state/holder_registry.h"

#include <QQmlContext>
#include <QQmlEngine>

#include <memory>

namespace {

using namespace quenzit;

std::vector<Override> settingsStartSeeds(ControllerSecret& controllerSecret)
{
    std::vector<Override> seeds = buildAppStateOverrides(AppState::initial(10, Brightness::light));
    for (Override& seed : buildConfigOverrides(Config {})) {
        seeds.push_back(std::move(seed));
    }
    // The run's external controller secret.
    ActionHooks hooks;
    hooks.controllerSecret = &controllerSecret;
    seeds.push_back(
        actionHooksProvider.overrideWithValue(std::make_shared<const ActionHooks>(std::move(hooks))));
    return seeds;
}

class SettingsFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* registry READ registry CONSTANT)

public:
    SettingsFixture()
    {
        registerScreenHolders(registry_);
        registerSettingFields(registry_);
        QQmlEngine::setObjectOwnership(&registry_, QQmlEngine::CppOwnership);
        subscription_
            = container_.listen(patchClashConfigProvider, [this](const auto*, const auto&) { ++stores_; });
    }

    QObject* registry() { return &registry_; }

    // The external controller's kept secret (made when none is kept yet).
    Q_INVOKABLE QString controllerSecret() { return QString::fromStdString(controllerSecret_.get()); }

    // Stores of the kernel overrides since the last reset.
    Q_INVOKABLE int stores() const { return stores_; }
    Q_INVOKABLE void reset()
    {
        container_.notifier(patchClashConfigProvider)->setState(PatchClashConfig {});
        container_.notifier(appSettingProvider)->setState(AppSettingProps {});
        container_.notifier(networkSettingProvider)->setState(NetworkProps {});
        stores_ = 0;
    }

private:
    MemoryPreferencesStore preferences_;
    ControllerSecret controllerSecret_ {preferences_};
    ProviderContainer container_ {settingsStartSeeds(controllerSecret_)};
    HolderRegistry registry_ {container_};
    Subscription subscription_;
    int stores_ = 0;
};

} // namespace

std::unique_ptr<quenzit::test::QmlTestSetup> quenzit::test::makeQmlTestSetup()
{
    return std::make_unique<quenzit::test::ContextFixtureSetup<SettingsFixture>>(
        QStringLiteral("SettingsFixture"));
}

#include "qml_setup.moc"
