#pragma once

#include "core/proxies/providers_logic.h"
#include "state/state.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

namespace quenzit {

class HolderRegistry;
struct DelayTestServices;

// Where the proxies page's views take their state and send their actions: the app's holders,
// or (for the gallery and view tests, which run without the app's state) a container of its own
// built from a `preview` description:
//   { groups: [group JSON], profile: { selectedMap, currentGroupName } | null,
//     delays: [{ name, url, value }], style: ProxiesStyleProps JSON, columns,
//     latency: ms the stand-in measurement takes, replies: { proxy: value or null },
//     mobile: whether the view is the mobile one (else as the app state says) }
// A preview stores no profile: what would be stored shows in `storedGroupName` and
// `storedSelections`, and tips in `lastNotifier`.
class ProxiesScope : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant preview READ preview WRITE setPreview NOTIFY changed)
    Q_PROPERTY(QObject* holders READ holdersObject NOTIFY changed)
    Q_PROPERTY(bool live READ live NOTIFY changed)
    Q_PROPERTY(QString profileKey READ profileKey NOTIFY profileKeyChanged)
    Q_PROPERTY(QString storedGroupName READ storedGroupName NOTIFY storedChanged)
    Q_PROPERTY(QVariantMap storedSelections READ storedSelections NOTIFY storedChanged)
    Q_PROPERTY(QString lastNotifier READ lastNotifier NOTIFY storedChanged)
    Q_PROPERTY(int delayRequests READ delayRequests NOTIFY storedChanged)
    Q_PROPERTY(QStringList storedUnfoldSet READ storedUnfoldSet NOTIFY storedChanged)
    // ProxiesStyleProps by value names: { type, sortType, layout, iconStyle, cardType }.
    Q_PROPERTY(QVariantMap style READ style NOTIFY styleChanged)
    // The kernel's providers: [{ name, type, vehicleType, count, path, updateAt (ms since the
    // epoch), subscriptionInfo, updating }].
    Q_PROPERTY(QVariantList providers READ providers NOTIFY providersChanged)
    Q_PROPERTY(bool hasProviders READ hasProviders NOTIFY providersChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString query READ query NOTIFY queryChanged)

public:
    explicit ProxiesScope(QObject* parent = nullptr);
    ~ProxiesScope() override;

    QVariant preview() const { return m_preview; }
    void setPreview(const QVariant& preview);
    QObject* holdersObject() const;
    bool live() const { return m_live; }
    QString profileKey() const;
    QString storedGroupName() const { return m_storedGroupName; }
    QVariantMap storedSelections() const { return m_storedSelections; }
    QString lastNotifier() const { return m_lastNotifier; }
    int delayRequests() const { return m_delayRequests; }
    QStringList storedUnfoldSet() const { return m_storedUnfoldSet; }

    // The container the views read; none before the app exposed its holders.
    ProviderContainer* container() const;

    // A press on a card; `tipText` is the notifier for groups that cannot be chosen from.
    Q_INVOKABLE void changeProxy(
        const QString& groupName, const QString& groupType, const QString& proxyName, const QString& tipText);
    // Tests one proxy, not awaited.
    Q_INVOKABLE void testProxy(const QString& proxyName, const QString& proxyType, const QVariant& testUrl);
    // Tests the proxies ([{ name, type }]); `delayTestEnded(run)` follows when all have ended.
    Q_INVOKABLE int delayTest(const QVariantList& proxies, const QVariant& testUrl);
    // The current profile's current group, stored when it differs.
    Q_INVOKABLE void updateCurrentGroupName(const QString& name);
    // The current profile's unfolded groups.
    Q_INVOKABLE void updateCurrentUnfoldSet(const QStringList& names);
    // The current profile's current group; empty without one.
    Q_INVOKABLE QString currentGroupName() const;

    QVariantMap style() const;
    QVariantList providers() const { return m_providers; }
    bool loading() const;
    QString query() const;
    // The proxies search text.
    Q_INVOKABLE void setQuery(const QString& text);
    bool hasProviders() const { return !m_providers.isEmpty(); }
    // A tile of the settings sheet: stores the style with only that field changed.
    Q_INVOKABLE void chooseStyle(const QString& field, const QString& value);
    // Updates every provider; failures are listed in one dialog. `providersEnded(run)` follows.
    Q_INVOKABLE int updateAllProviders();
    // Sync of one HTTP provider; a failure shows in a message dialog.
    Q_INVOKABLE int updateProvider(const QString& name);
    // Replaces the provider's content with a file the user picks; a failure shows as a notifier.
    Q_INVOKABLE int sideLoadProvider(const QString& name);

signals:
    void changed();
    void profileKeyChanged();
    void storedChanged();
    void delayTestEnded(int run);
    void styleChanged();
    void providersChanged();
    void providersEnded(int run);
    void loadingChanged();
    void queryChanged();

private:
    void buildPreview();
    void follow();
    void readProviders();
    ProviderServices makeProviderServices();
    // Runs a provider operation on the named provider through the guard; `providersEnded` follows.
    int providerRun(const QString& name, bool silence,
        const std::function<QCoro::Task<>(ProviderServices, ExternalProvider)>& operation);
    std::optional<ExternalProvider> providerNamed(const QString& name) const;
    std::shared_ptr<const DelayTestServices> delayServices();

    QVariant m_preview;
    bool m_live = true;
    std::unique_ptr<ProviderContainer> m_previewContainer;
    std::unique_ptr<HolderRegistry> m_previewHolders;
    std::shared_ptr<const DelayTestServices> m_previewServices;
    Subscription m_profileSubscription;
    QString m_storedGroupName;
    QVariantMap m_storedSelections;
    QString m_lastNotifier;
    int m_delayRequests = 0;
    int m_nextRun = 0;
    QVariantList m_providers;
    QStringList m_storedUnfoldSet;
    Subscription m_styleSubscription;
    Subscription m_providersSubscription;
    Subscription m_loadingSubscription;
    Subscription m_querySubscription;
    std::vector<Subscription> m_updatingSubscriptions;
};

// Points `current` at `scope` and has `owner` follow the scope's changes with `onChanged`;
// false when `scope` is the one already followed.
template <class Owner, class Slot>
bool followProxiesScope(QPointer<ProxiesScope>& current, ProxiesScope* scope, Owner* owner, Slot onChanged)
{
    if (current == scope)
        return false;
    if (current)
        QObject::disconnect(current, nullptr, owner, nullptr);
    current = scope;
    if (current)
        QObject::connect(current, &ProxiesScope::changed, owner, onChanged);
    return true;
}

} // namespace quenzit
