// The screen holders of a freshly started app for the QML tests, as the singleton
// ProvidersFixture of module QuenzitProvidersFixture.
#include "models/config/config.h"
#include "models/runtime/app_state.h"
#include "providers/screen_holders.h"
#include "providers/seeds.h"
#include "state/holder_registry.h"

#include <QQmlEngine>
#include <QtQml/qqml.h>

namespace {

using namespace quenzit;

std::vector<Override> providerStartSeeds()
{
    std::vector<Override> seeds = buildAppStateOverrides(AppState::initial(10, Brightness::light));
    for (Override& seed : buildConfigOverrides(Config {})) {
        seeds.push_back(std::move(seed));
    }
    return seeds;
}

struct ProvidersFixtureState {
    ProviderContainer container {providerStartSeeds()};
    HolderRegistry registry {container};
    ProvidersFixtureState() { registerScreenHolders(registry); }
};

void registerProvidersFixture()
{
    // Made at first use from QML, once the holders of the core library are initialised; lives as
    // long as the test process, since engines may still hold the registry at exit.
    qmlRegisterSingletonType<HolderRegistry>(
        "QuenzitProvidersFixture", 1, 0, "ProvidersFixture", [](QQmlEngine*, QJSEngine*) -> QObject* {
            static auto* fixture = new ProvidersFixtureState;
            QQmlEngine::setObjectOwnership(&fixture->registry, QQmlEngine::CppOwnership);
            return &fixture->registry;
        });
}
Q_CONSTRUCTOR_FUNCTION(registerProvidersFixture)

} // namespace
