/*
 * Presents a group's proxies to a Qt view as a flat list, and follows the state of a row only
 * after its description or delay has been read. reset fills the list and subscribes to the group's
 * selected and pinned names. data answers from those names and, through followedRow, from the
 * row's own watch. Later state changes come back through the callbacks, which store the new value
 * and emit dataChanged for one role. A row number indexes both m_proxies and m_rows and is what
 * m_followed holds, so the proxies are replaced only inside a model reset.
 */
#include "core/proxies/proxy_card_model.h"

#include "providers/proxy_state_holders.h"

#include <algorithm>
#include <utility>

namespace quenzit {

void ProxyEntryWatch::follow(ProviderContainer& container, const Proxy& proxy,
    const std::optional<std::string>& testUrl, std::function<void(Changed)> changed)
{
    // Dropping the earlier subscriptions first lets a watch be started again for the same row
    // without two callbacks writing to it.
    stop();
    const DelayKey key {proxy.name, testUrl};
    delaySubscription = container.listen(
        delayProvider(key), [this, changed](const auto*, const std::optional<std::int64_t>& next) {
            // The value is stored before the callback runs, because the signal it leads to can
            // make the view read the row at once.
            delay = next;
            changed(Changed::delay);
        });
    // Read once subscribed, so the holder is built once.
    delay = container.read(delayProvider(key));
    // Only a member that may be a group has a description that changes.
    const auto& groupTypes = groupTypeValueList();
    // A type outside the group list has no description to follow: the type text itself is shown
    // and the watch holds only the delay subscription.
    if (std::find(groupTypes.begin(), groupTypes.end(), proxy.type) == groupTypes.end()) {
        description = proxy.type;
        return;
    }
    descriptionSubscription
        = container.listen(proxyDescProvider(proxy), [this, changed](const auto*, const std::string& next) {
              description = next;
              changed(Changed::description);
          });
    description = container.read(proxyDescProvider(proxy));
}

void ProxyEntryWatch::stop()
{
    // Only the subscriptions go; description and delay keep their last values until follow
    // overwrites both.
    delaySubscription = {};
    descriptionSubscription = {};
}

ProxyCardModel::ProxyCardModel(QObject* parent)
    : QAbstractListModel(parent)
{ }

ProxyCardModel::~ProxyCardModel() = default;

void ProxyCardModel::clear()
{
    // The subscriptions go first because their callbacks search m_proxies and emit for its rows.
    // m_reads is left counting, since only the order of its values matters.
    m_selectedSubscription = {};
    m_pinnedSubscription = {};
    m_followed.clear();
    m_rows.clear();
    m_proxies.clear();
    m_selected.reset();
    m_pinned.reset();
    m_container = nullptr;
}

void ProxyCardModel::reset(ProviderContainer* container, std::string groupName, GroupType type,
    std::optional<std::string> testUrl, std::vector<Proxy> proxies)
{
    // The view is told before anything is cleared, so it does not use old indexes while the
    // vectors are replaced. With a null container the name, type and URL are still stored, but the
    // list stays empty.
    beginResetModel();
    clear();
    m_groupName = std::move(groupName);
    m_type = type;
    m_testUrl = std::move(testUrl);
    if (container) {
        m_container = container;
        m_proxies = std::move(proxies);
        // Rows follow the state once asked for (followedRow); the vector never moves after this.
        m_rows = std::vector<Row>(m_proxies.size());
        m_selectedSubscription = container->listen(selectedProxyNameProvider(m_groupName),
            [this](const auto*, const std::optional<std::string>& selected) {
                // The member takes the new name before any signal, so a view that reads during
                // dataChanged sees the new state. Going from "A" to "B" touches the rows named "A"
                // and "B"; an empty name on either side touches none.
                const std::optional<std::string> before = std::exchange(m_selected, selected);
                touchNamed(before, SelectedRole);
                touchNamed(selected, SelectedRole);
            });
        m_selected = container->read(selectedProxyNameProvider(m_groupName));
        m_pinnedSubscription = container->listen(
            proxyNameProvider(m_groupName), [this](const auto*, const std::optional<std::string>& pinned) {
                const std::optional<std::string> before = std::exchange(m_pinned, pinned);
                touchNamed(before, PinnedRole);
                touchNamed(pinned, PinnedRole);
            });
        m_pinned = container->read(proxyNameProvider(m_groupName));
    }
    endResetModel();
}

const ProxyCardModel::Row& ProxyCardModel::followedRow(std::size_t at)
{
    Row& row = m_rows[at];
    // The stamp is renewed even for a row that already follows, which is what keeps rows in use
    // away from letGoOfOldest.
    row.lastRead = ++m_reads;
    if (row.followed || !m_container)
        return row;
    // Room is made before the new row is added: at 384 followed rows one lets go, leaving 383, and
    // this row brings the count back to 384.
    if (m_followed.size() >= kFollowedRows)
        letGoOfOldest();
    // The callback keeps the plain row number and builds the index when it fires; the number stays
    // right because rows neither move nor change count between resets.
    const int shown = static_cast<int>(at);
    row.watch.follow(*m_container, m_proxies[at], m_testUrl, [this, shown](ProxyEntryWatch::Changed what) {
        const QModelIndex changed = index(shown);
        emit dataChanged(
            changed, changed, {what == ProxyEntryWatch::Changed::delay ? DelayRole : DescriptionRole});
    });
    row.followed = true;
    m_followed.push_back(at);
    return row;
}

void ProxyCardModel::letGoOfOldest()
{
    // Needs at least one followed row, which the size check in followedRow ensures. The search is
    // linear but covers at most kFollowedRows entries.
    const auto oldest = std::min_element(m_followed.begin(), m_followed.end(),
        [this](std::size_t a, std::size_t b) { return m_rows[a].lastRead < m_rows[b].lastRead; });
    Row& row = m_rows[*oldest];
    row.watch.stop();
    // Clearing the flag makes the next read of this row call follow again, which replaces the
    // values left in the watch.
    row.followed = false;
    *oldest = m_followed.back();
    // The order of m_followed carries no meaning, so the last entry has filled the gap: with {4,
    // 9, 2} and row 4 the oldest, {2, 9} remains.
    m_followed.pop_back();
}

void ProxyCardModel::touchNamed(const std::optional<std::string>& name, int role)
{
    if (!name)
        return;
    // The loop does not stop at the first match, so rows that share a name are all refreshed.
    for (std::size_t i = 0; i < m_proxies.size(); ++i) {
        if (m_proxies[i].name == *name) {
            const QModelIndex changed = index(static_cast<int>(i));
            emit dataChanged(changed, changed, {role});
        }
    }
}

int ProxyCardModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_proxies.size());
}

QVariant ProxyCardModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    const std::size_t at = static_cast<std::size_t>(index.row());
    const Proxy& proxy = m_proxies[at];
    switch (role) {
    case NameRole:
        return QString::fromStdString(proxy.name);
    case TypeRole:
        return QString::fromStdString(proxy.type);
    case DescriptionRole:
        // Reading a row is what starts it following: the model's own bookkeeping, not its value.
        return QString::fromStdString(const_cast<ProxyCardModel*>(this)->followedRow(at).watch.description);
    case DelayRole: {
        const Row& row = const_cast<ProxyCardModel*>(this)->followedRow(at);
        return row.watch.delay ? QVariant::fromValue(static_cast<qint64>(*row.watch.delay)) : QVariant();
    }
    case SelectedRole:
        return m_selected && *m_selected == proxy.name;
    case PinnedRole:
        // The pinned name counts only for group types that isComputedSelected accepts; for other
        // types the role is false even when a name is stored.
        return isComputedSelected(m_type) && m_pinned && *m_pinned == proxy.name;
    default:
        return {};
    }
}

QHash<int, QByteArray> ProxyCardModel::roleNames() const
{
    return {{NameRole, "name"}, {TypeRole, "type"}, {DescriptionRole, "description"}, {DelayRole, "delay"},
        {SelectedRole, "selected"}, {PinnedRole, "pinned"}};
}

} // namespace quenzit
