#pragma once

#include "proxies_scope.h"

#include "core/proxies/proxy_card_model.h"
#include "state/state.h"

#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace quenzit {

// One group's cards for a grid or a list row, following only the rows concerned by a change.
// A `group` that carries its members ("all") shows those (a harness); a group given by name alone
// shows the scope's shown group of that name (after the search) and follows it, reset only when
// its members, type or test URL change (a new selection is a row change, not a reset).
class ProxyCardsModel : public ProxyCardModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(ProxyCardModel)
    Q_PROPERTY(quenzit::ProxiesScope* scope READ scope WRITE setScope NOTIFY inputChanged)
    Q_PROPERTY(QVariant group READ group WRITE setGroup NOTIFY inputChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit ProxyCardsModel(QObject* parent = nullptr);

    ProxiesScope* scope() const { return m_scope; }
    void setScope(ProxiesScope* scope);
    QVariant group() const { return m_group; }
    void setGroup(const QVariant& group);
    int count() const { return rowCount(); }

    // The row's values as a map (tests and scroll targets).
    Q_INVOKABLE QVariantMap get(int row) const;
    // The shown proxies as [{ name, type }].
    Q_INVOKABLE QVariantList proxyList() const;
    // One shown proxy as { name, type }, or null past the end; unlike a row read, it starts no
    // following (a card that follows its proxy itself reads only this).
    Q_INVOKABLE QVariant proxyAt(int row) const;

signals:
    void inputChanged();
    void countChanged();

private:
    void scheduleReset();
    void doReset();

    QPointer<ProxiesScope> m_scope;
    QVariant m_group;
    bool m_pending = false;
    Subscription m_shownSubscription;
};

} // namespace quenzit
