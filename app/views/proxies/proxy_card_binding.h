#pragma once

#include "core/proxies/proxy_card_model.h"
#include "proxies_scope.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>

namespace quenzit {

// What one proxy card of the list style follows in the state: its delay under the group's test
// URL, its description, and whether the group selects or pins it. The entries are read when the
// card first asks for them after its proxy changed, so a card re-targeted at another row while
// scrolling follows the new proxy at once and lets go of the old one (no binding objects left to
// the script's collector).
class ProxyCardBinding : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quenzit::ProxiesScope* scope READ scope WRITE setScope NOTIFY groupInputChanged)
    Q_PROPERTY(QString groupName READ groupName WRITE setGroupName NOTIFY groupInputChanged)
    Q_PROPERTY(QVariant testUrl READ testUrl WRITE setTestUrl NOTIFY proxyInputChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY proxyInputChanged)
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY proxyInputChanged)
    // The delay shown, or null when none was measured.
    Q_PROPERTY(QVariant delay READ delay NOTIFY entryChanged)
    Q_PROPERTY(QString description READ description NOTIFY entryChanged)
    Q_PROPERTY(bool selected READ selected NOTIFY groupChanged)
    Q_PROPERTY(bool pinned READ pinned NOTIFY groupChanged)

public:
    explicit ProxyCardBinding(QObject* parent = nullptr);
    ~ProxyCardBinding() override;

    ProxiesScope* scope() const { return m_scope; }
    void setScope(ProxiesScope* scope);
    QString groupName() const { return m_groupName; }
    void setGroupName(const QString& name);
    QVariant testUrl() const { return m_testUrl; }
    void setTestUrl(const QVariant& url);
    QString name() const { return m_name; }
    void setName(const QString& name);
    QString type() const { return m_type; }
    void setType(const QString& type);

    QVariant delay() const;
    QString description() const;
    bool selected() const;
    bool pinned() const;

signals:
    void groupInputChanged();
    void proxyInputChanged();
    void entryChanged();
    void groupChanged();

private:
    void proxyInputMoved();
    void groupInputMoved();
    void ensureEntry() const;
    void ensureGroup() const;

    QPointer<ProxiesScope> m_scope;
    QString m_groupName;
    QVariant m_testUrl;
    QString m_name;
    QString m_type;
    // Followed on demand by the readers above, hence mutable.
    mutable ProxyEntryWatch m_entry;
    mutable bool m_entryFresh = false;
    mutable std::optional<std::string> m_selected;
    mutable std::optional<std::string> m_pinned;
    mutable Subscription m_selectedSubscription;
    mutable Subscription m_pinnedSubscription;
    mutable bool m_groupFresh = false;
};

} // namespace quenzit
