#pragma once

#include "core/proxies/proxies_list_logic.h"
#include "enum/settings_enums.h"
#include "models/proxies/proxies_list_state.h"
#include "proxies_scope.h"
#include "state/state.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace quenzit {

// The list style's layout for QML: the flat items (headers, gaps, rows of cards) with their
// fixed heights and start offsets, the pinned header and the scroll targets. It reads the scope's
// list state itself, keeps the layout as plain records, and converts for the script only the
// entries the view asks for (one row at a time while scrolling).
class ProxiesListController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quenzit::ProxiesScope* scope READ scope WRITE setScope NOTIFY scopeChanged)
    Q_PROPERTY(double headerHeight MEMBER m_headerHeight WRITE setHeaderHeight NOTIFY layoutChanged)
    Q_PROPERTY(double itemHeight MEMBER m_itemHeight WRITE setItemHeight NOTIFY layoutChanged)
    // Every entry as item() gives it (tests; the view reads single entries).
    Q_PROPERTY(QVariantList items READ items NOTIFY layoutChanged)
    Q_PROPERTY(QVariantList headerOffsets READ headerOffsets NOTIFY layoutChanged)
    Q_PROPERTY(double totalHeight READ totalHeight NOTIFY layoutChanged)
    Q_PROPERTY(QStringList groupNames READ groupNames NOTIFY layoutChanged)
    Q_PROPERTY(int count READ count NOTIFY layoutChanged)
    // The unfolded groups, the card columns and the card size by value name.
    Q_PROPERTY(QStringList unfoldSet READ unfoldSet NOTIFY layoutChanged)
    Q_PROPERTY(int columns READ columns NOTIFY layoutChanged)
    Q_PROPERTY(QString cardType READ cardType NOTIFY layoutChanged)

public:
    using QObject::QObject;

    ProxiesScope* scope() const { return m_scope; }
    void setScope(ProxiesScope* scope);
    void setHeaderHeight(double height);
    void setItemHeight(double height);
    QVariantList items() const;
    QVariantList headerOffsets() const;
    double totalHeight() const { return m_total; }
    QStringList groupNames() const;
    int count() const { return static_cast<int>(m_items.size()); }
    QStringList unfoldSet() const;
    int columns() const { return m_columns; }
    QString cardType() const;

    // The entry at the index: { kind: "header" | "gap" | "row", group, groupIndex, groupType,
    // testUrl, proxies: [{ name, type }], fillers }; null out of range.
    Q_INVOKABLE QVariant item(int at) const;
    Q_INVOKABLE double start(int at) const;
    Q_INVOKABLE double height(int at) const;

    // The first item at or below the offset (for building only the rows in view).
    Q_INVOKABLE int itemAt(double offset) const;
    // { offset (push), currentIndex } of the pinned header at scroll offset x.
    Q_INVOKABLE QVariantMap headerState(double x) const;
    Q_INVOKABLE double groupOffset(double maxScrollExtent, const QString& name) const;
    // The jump revealing a header, or null when it is visible.
    Q_INVOKABLE QVariant revealTarget(double viewportHeight, double top, double bottom, double pixels,
        double minScrollExtent, double maxScrollExtent) const;
    // The group's shown proxies as [{ name, type }].
    Q_INVOKABLE QVariantList groupProxies(const QString& name) const;
    // The shown group's heading at the index: { name, type (kernel text), icon, testUrl }, or
    // null; its members stay here (groupProxies).
    Q_INVOKABLE QVariant heading(int index) const;

signals:
    void scopeChanged();
    void layoutChanged();

private:
    void follow();
    void take(const ProxiesListState& state);
    void rebuild();

    QPointer<ProxiesScope> m_scope;
    Subscription m_stateSubscription;
    double m_headerHeight = 70;
    double m_itemHeight = 104;
    // The list state without which member each group uses: a new selection moves no row.
    std::vector<Group> m_groups;
    std::set<std::string> m_unfold;
    int m_columns = 2;
    ProxyCardType m_cardType = ProxyCardType::expand;
    bool m_built = false;
    std::vector<ProxiesListItem> m_items;
    std::vector<int> m_itemGroups; // per item, its group's index or -1
    std::vector<double> m_headerOffsets;
    std::vector<double> m_startList;
    std::vector<double> m_heightList;
    double m_total = 0;
};

} // namespace quenzit
