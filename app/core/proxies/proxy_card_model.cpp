#include "core/proxies/proxy_card_model.h"

#include "providers/proxy_state_holders.h"
#include "providers/runtime_holders.h"

#include <algorithm>
#include <utility>

namespace quenzit {

ProxyCardModel::ProxyCardModel(QObject* parent)
    : QAbstractListModel(parent)
{ }

ProxyCardModel::~ProxyCardModel() = default;

void ProxyCardModel::clear()
{
    m_selectedSubscription = {};
    m_pinnedSubscription = {};
    m_rows.clear();
    m_proxies.clear();
    m_selected.reset();
    m_pinned.reset();
}

void ProxyCardModel::reset(ProviderContainer* container, std::string groupName, GroupType type,
    std::optional<std::string> testUrl, std::vector<Proxy> proxies)
{
    beginResetModel();
    clear();
    m_groupName = std::move(groupName);
    m_type = type;
    m_testUrl = std::move(testUrl);
    if (container) {
        m_proxies = std::move(proxies);
        m_rows.resize(m_proxies.size());
        const auto& groupTypes = groupTypeValueList();
        for (std::size_t i = 0; i < m_proxies.size(); ++i) {
            const Proxy& proxy = m_proxies[i];
            Row& row = m_rows[i];
            const int at = static_cast<int>(i);
            row.delaySubscription = container->listen(delayProvider(DelayKey {proxy.name, m_testUrl}),
                [this, at](const auto*, const std::optional<std::int64_t>& delay) {
                    m_rows[static_cast<std::size_t>(at)].delay = delay;
                    const QModelIndex changed = index(at);
                    emit dataChanged(changed, changed, {DelayRole});
                });
            // Read once subscribed, so the holder is built once.
            row.delay = container->read(delayProvider(DelayKey {proxy.name, m_testUrl}));
            // Only a member that may be a group has a description that changes.
            if (std::find(groupTypes.begin(), groupTypes.end(), proxy.type) == groupTypes.end()) {
                row.description = proxy.type;
                continue;
            }
            row.descriptionSubscription = container->listen(
                proxyDescProvider(proxy), [this, at](const auto*, const std::string& description) {
                    m_rows[static_cast<std::size_t>(at)].description = description;
                    const QModelIndex changed = index(at);
                    emit dataChanged(changed, changed, {DescriptionRole});
                });
            row.description = container->read(proxyDescProvider(proxy));
        }
        m_selectedSubscription = container->listen(selectedProxyNameProvider(m_groupName),
            [this](const auto*, const std::optional<std::string>& selected) {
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

void ProxyCardModel::touchNamed(const std::optional<std::string>& name, int role)
{
    if (!name)
        return;
    for (std::size_t i = 0; i < m_proxies.size(); ++i) {
        if (m_proxies[i].name == *name) {
            const QModelIndex changed = index(static_cast<int>(i));
            emit dataChanged(changed, changed, {role});
        }
    }
}

int ProxyCardModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_proxies.size());
}

QVariant ProxyCardModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    const std::size_t at = static_cast<std::size_t>(index.row());
    const Proxy& proxy = m_proxies[at];
    const Row& row = m_rows[at];
    switch (role) {
    case NameRole:
        return QString::fromStdString(proxy.name);
    case TypeRole:
        return QString::fromStdString(proxy.type);
    case DescriptionRole:
        return QString::fromStdString(row.description);
    case DelayRole:
        return row.delay ? QVariant::fromValue(static_cast<qint64>(*row.delay)) : QVariant();
    case SelectedRole:
        return m_selected && *m_selected == proxy.name;
    case PinnedRole:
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
