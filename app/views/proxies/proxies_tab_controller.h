#pragma once

#include "proxies_scope.h"

#include "core/proxies/proxies_tab_logic.h"
#include "enum/group_type.h"
#include "enum/settings_enums.h"
#include "state/state.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>
#include <vector>

namespace quenzit {

// The tab view's controller: tabs follow the shown group names and are rebuilt only when they
// change; the selected tab's group is stored after the frame. It reads the scope's tab state
// itself and hands the view only names and the current group's heading, never the members.
class ProxiesTabController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quenzit::ProxiesScope* scope READ scope WRITE setScope NOTIFY scopeChanged)
    Q_PROPERTY(QStringList names READ names NOTIFY tabsChanged)
    Q_PROPERTY(bool hasTabs READ hasTabs NOTIFY tabsChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(int generation READ generation NOTIFY tabsChanged)
    // How many groups are shown, the card columns and the card size by value name.
    Q_PROPERTY(int groupCount READ groupCount NOTIFY shownChanged)
    Q_PROPERTY(int columns READ columns NOTIFY shownChanged)
    Q_PROPERTY(QString cardType READ cardType NOTIFY shownChanged)
    // The selected tab's group as { name, type (kernel text), testUrl or null }, or null.
    Q_PROPERTY(QVariant currentGroup READ currentGroup NOTIFY currentGroupChanged)

public:
    // What the tab view shows of the tab state besides the names.
    struct Shown {
        struct Heading {
            std::string name;
            GroupType type = GroupType::Selector;
            std::optional<std::string> testUrl;
            bool operator==(const Heading&) const = default;
        };
        std::vector<Heading> groups;
        int columns = 2;
        ProxyCardType cardType = ProxyCardType::expand;
        bool operator==(const Shown&) const = default;
    };

    explicit ProxiesTabController(QObject* parent = nullptr);

    ProxiesScope* scope() const { return m_scope; }
    void setScope(ProxiesScope* scope);
    QStringList names() const;
    bool hasTabs() const { return m_logic.hasTabs(); }
    int currentIndex() const { return m_logic.currentIndex(); }
    int generation() const { return m_logic.generation(); }
    int groupCount() const { return static_cast<int>(m_shown.groups.size()); }
    int columns() const { return m_shown.columns; }
    QString cardType() const;
    QVariant currentGroup() const;

    Q_INVOKABLE void select(int index);

signals:
    void scopeChanged();
    void tabsChanged();
    void currentIndexChanged();
    void shownChanged();
    void currentGroupChanged();

private:
    void follow();
    void deliver(const TabNames& names);

    QPointer<ProxiesScope> m_scope;
    ProxiesTabLogic m_logic;
    Shown m_shown;
    Subscription m_namesSubscription;
    Subscription m_shownSubscription;
};

} // namespace quenzit
