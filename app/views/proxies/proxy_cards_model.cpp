/*
 * Fills a card model with the proxies of one group, taken from the members in the group map or
 * followed by name in the scope's tab state. A new scope or group queues one reset. That reset
 * drops the former subscription and picks the source, and a followed group resets the model again
 * when its members, type or test URL change. The other methods hand rows and proxies to QML as
 * maps.
 */
#include "proxy_cards_model.h"

#include "proxies_qml_values.h"

#include "core/proxies/proxies_tab_logic.h"
#include "providers/proxy_state_holders.h"

namespace quenzit {

ProxyCardsModel::ProxyCardsModel(QObject* parent)
    : ProxyCardModel(parent)
{
    // modelReset comes after the new rows are in place, so bindings that read the count again get
    // the new value.
    connect(this, &QAbstractItemModel::modelReset, this, &ProxyCardsModel::countChanged);
}

void ProxyCardsModel::setScope(ProxiesScope* scope)
{
    if (!followProxiesScope(m_scope, scope, this, &ProxyCardsModel::scheduleReset))
        return;
    emit inputChanged();
    scheduleReset();
}

void ProxyCardsModel::setGroup(const QVariant& group)
{
    if (m_group == group)
        return;
    m_group = group;
    emit inputChanged();
    scheduleReset();
}

void ProxyCardsModel::scheduleReset()
{
    // Several property writes in one go cost one reset: setting scope and then group queues on the
    // first, returns here on the second, and doReset sees both.
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, &ProxyCardsModel::doReset, Qt::QueuedConnection);
}

namespace {
// The members, type and test URL of a shown group: what a card model is reset by. Which member a
// group (or a member that is a group) uses is left out; the rows follow that themselves.
struct ProxiesShownMembers {
    // Tells a missing group from an empty Selector group without a test URL, which would otherwise
    // compare equal.
    bool found = false;
    GroupType type = GroupType::Selector;
    std::optional<std::string> testUrl;
    std::vector<Proxy> all;
    bool operator==(const ProxiesShownMembers&) const = default;
};

ProxiesShownMembers proxiesShownMembersOf(const ProxiesTabState& state, const std::string& name)
{
    ProxiesShownMembers shown;
    const Group* group = getGroup(state.groups, name);
    if (!group)
        return shown;
    shown.found = true;
    shown.type = group->type;
    shown.testUrl = group->testUrl;
    shown.all.reserve(group->all.size());
    // Name and type are copied and the third field stays empty, so a member group that moves from
    // one proxy to another still compares equal and causes no reset.
    for (const Proxy& proxy : group->all)
        shown.all.push_back(Proxy {proxy.name, proxy.type, std::nullopt});
    return shown;
}
} // namespace

void ProxyCardsModel::doReset()
{
    // Cleared first, so an input that changes while the reset runs can queue another one.
    m_pending = false;
    m_shownSubscription = {};
    const QVariantMap group = m_group.toMap();
    ProviderContainer* box = m_scope ? m_scope->container() : nullptr;
    const std::string name = group.value(QStringLiteral("name")).toString().toStdString();
    // A group that carries "all" is shown as given, even if the scope has one of the same name.
    if (box && !group.contains(QStringLiteral("all")) && !name.empty()) {
        m_shownSubscription = box->listen(
            select(proxiesTabStateProvider,
                [name](const ProxiesTabState& state) { return proxiesShownMembersOf(state, name); }),
            [this, box, name](const ProxiesShownMembers*, const ProxiesShownMembers& shown) {
                reset(box, name, shown.type, shown.testUrl, shown.all);
            },
            true);
        return;
    }
    // A named group lands here too when there is no container; it has no "all", so the member list
    // is empty. A type text that is not recognised counts as Selector.
    const std::optional<GroupType> type = proxiesGroupTypeOf(group.value(QStringLiteral("type")).toString());
    reset(box, name, type.value_or(GroupType::Selector),
        proxiesOptionalText(group.value(QStringLiteral("testUrl"))),
        proxiesFromList(group.value(QStringLiteral("all")).toList()));
}

QVariantMap ProxyCardsModel::get(int row) const
{
    QVariantMap out;
    const QHash<int, QByteArray> roles = roleNames();
    // Goes through data for each role, so this is a full row read, unlike proxyAt.
    for (auto it = roles.begin(); it != roles.end(); ++it)
        out.insert(QString::fromUtf8(it.value()), data(index(row), it.key()));
    return out;
}

QVariantList ProxyCardsModel::proxyList() const
{
    QVariantList out;
    for (const Proxy& proxy : proxies())
        out.append(QVariantMap {{QStringLiteral("name"), QString::fromStdString(proxy.name)},
            {QStringLiteral("type"), QString::fromStdString(proxy.type)}});
    return out;
}

QVariant ProxyCardsModel::proxyAt(int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= proxies().size())
        return {};
    const Proxy& proxy = proxies()[static_cast<std::size_t>(row)];
    return QVariantMap {{QStringLiteral("name"), QString::fromStdString(proxy.name)},
        {QStringLiteral("type"), QString::fromStdString(proxy.type)}};
}

} // namespace quenzit
