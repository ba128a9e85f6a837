// The Qt Quick Test of the network and DNS screens gets a started container whose holders the
// screens bind to, as the singleton NetworkDnsFixture of module QuenzitNetworkDnsFixture.
#include "core/settings/network_dns_fields.h"
#include "core/settings/setting_fields.h"
#include "models/config/config.h"
#include "models/runtime/app_state.h"
#include "providers/seeds.h"
#include "providers/settings_holders.h"
#include "qml_test_setup.h"
#include "state/holder_registry.h"
#include "views/widgets/font_families.h"

#include <QQmlEngine>
#include <QtQml/qqml.h>

#include <memory>

namespace {

using namespace quenzit;

// Keeps a settings container for the QML tests, counts the writes to it and shows its sections as
// JSON text. Screens reach the settings through the registry in `holders`, and listeners on the
// container raise the counters and emit counted(). restart() swaps container, registry and
// subscriptions together, then emits restarted() so that bindings fetch the new registry. One
// fixture, registered as a QML singleton, serves the whole run, so a test that needs default
// settings calls restart() first.
class NetworkDnsFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* holders READ holders NOTIFY restarted)
    Q_PROPERTY(int patchWrites MEMBER m_patchWrites NOTIFY counted)
    Q_PROPERTY(int networkWrites MEMBER m_networkWrites NOTIFY counted)

public:
    // Runs restart() at once, so `holders` is never null when QML first reads it.
    NetworkDnsFixture() { restart(); }

    QObject* holders() const { return m_registry.get(); }

    // A fresh container with the default settings record.
    Q_INVOKABLE void restart()
    {
        // Dependents go first: the subscriptions listen to the old container and the registry was
        // built on it, so the container is released last.
        m_subscriptions.clear();
        m_registry.reset();
        m_container.reset();
        std::vector<Override> seeds = buildAppStateOverrides(AppState::initial(10, Brightness::light));
        for (Override& seed : buildConfigOverrides(Config {})) {
            seeds.push_back(std::move(seed));
        }
        m_container = std::make_unique<ProviderContainer>(std::move(seeds));
        m_registry = std::make_unique<HolderRegistry>(*m_container);
        // The unique_ptr owns the registry; without this mark the QML engine might delete it as
        // well.
        QQmlEngine::setObjectOwnership(m_registry.get(), QQmlEngine::CppOwnership);
        registerSettingFields(*m_registry);
        registerNetworkDnsFields(*m_registry);
        // Counting keeps the settings alive between screens.
        m_patchWrites = m_networkWrites = 0;
        m_subscriptions.push_back(
            m_container->listen(patchClashConfigProvider, [this](const auto*, const auto&) {
                ++m_patchWrites;
                emit counted();
            }));
        m_subscriptions.push_back(
            m_container->listen(networkSettingProvider, [this](const auto*, const auto&) {
                ++m_networkWrites;
                emit counted();
            }));
        // The listener does nothing; only the subscription matters, as it keeps this setting in
        // use too.
        m_subscriptions.push_back(m_container->listen(overrideDnsProvider, [](const auto*, const auto&) {}));
        // Comes last, so bindings that read `holders` again find the fields already registered.
        emit restarted();
    }

    // The sections as JSON text, for comparing what a screen stored.
    Q_INVOKABLE QString dns() const { return text(toJson(m_container->read(patchClashConfigProvider).dns)); }
    // Goes through the same conversion as dns(), so equal settings give equal texts.
    Q_INVOKABLE QString defaultDns() const { return text(toJson(Dns {})); }
    Q_INVOKABLE QString tun() const { return text(toJson(m_container->read(patchClashConfigProvider).tun)); }
    Q_INVOKABLE QString network() const { return text(toJson(m_container->read(networkSettingProvider))); }
    Q_INVOKABLE bool overrideDns() const { return m_container->read(overrideDnsProvider); }

    // What the tray and the hotkeys do: flip the setting straight through its holder.
    Q_INVOKABLE void toggleTunElsewhere()
    {
        // The change goes through the container like a screen's own, so the listener on this
        // setting sees it too.
        m_container->notifier(patchClashConfigProvider)->update([](PatchClashConfig c) {
            c.tun.enable = !c.tun.enable;
            return c;
        });
    }
    Q_INVOKABLE void toggleSystemProxyElsewhere()
    {
        m_container->notifier(networkSettingProvider)->update([](NetworkProps p) {
            p.systemProxy = !p.systemProxy;
            return p;
        });
    }

signals:
    void restarted();
    void counted();

private:
    static QString text(const Json& json) { return QString::fromStdString(json.dump()); }

    // Members are destroyed in reverse order, which repeats the teardown order of restart().
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<HolderRegistry> m_registry;
    std::vector<Subscription> m_subscriptions;
    int m_patchWrites = 0;
    int m_networkWrites = 0;
};

class NetworkDnsSetup final : public quenzit::test::QmlTestSetup {
public:
    void applicationAvailable() override
    {
        installFontFamilies();
        qmlRegisterSingletonType<NetworkDnsFixture>(
            "QuenzitNetworkDnsFixture", 1, 0, "NetworkDnsFixture", [](QQmlEngine*, QJSEngine*) -> QObject* {
                // The static pointer hands the same fixture to each engine that asks, and C++
                // ownership keeps an engine from deleting it when that engine ends.
                static auto* fixture = new NetworkDnsFixture;
                QQmlEngine::setObjectOwnership(fixture, QQmlEngine::CppOwnership);
                return fixture;
            });
    }
};

} // namespace

std::unique_ptr<quenzit::test::QmlTestSetup> quenzit::test::makeQmlTestSetup()
{
    return std::make_unique<NetworkDnsSetup>();
}

#include "qml_setup.moc"
