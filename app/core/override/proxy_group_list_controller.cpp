/*
 * Feeds a list view with one profile's proxy groups and passes a drag's new order to the store.
 * attachTo subscribes to the groups, which setGroups turns into rows, and to the configuration's
 * names, by which setNames decides each row's valid role. Both setters compare old and new, so
 * views hear about what changed. move writes to the provider and leaves the model alone; the rows
 * follow when the groups listener delivers a list.
 */
#include "core/override/proxy_group_list_controller.h"

#include "core/override/proxy_group_editor.h"
#include "providers/custom_overwrite_holders.h"
#include "providers/proxy_groups_holders.h"

#include <algorithm>

namespace quenzit {

int ProxyGroupListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_groups.size());
}

bool ProxyGroupListModel::isValid(std::size_t row) const
{
    // Without names, or for a row past the end, the answer is valid, so no row is marked before
    // the configuration has arrived.
    return !m_names || row >= m_groups.size() || m_names->isValidGroup(m_groups[row]);
}

QVariant ProxyGroupListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= m_groups.size()) {
        return {};
    }
    const auto row = static_cast<std::size_t>(index.row());
    const ProxyGroup& group = m_groups[row];
    switch (role) {
    case GroupIdRole:
        return QString::number(group.id);
    case NameRole:
        return QString::fromStdString(group.name);
    case TypeNameRole: {
        const std::string_view typeName = enumName(group.type);
        return QString::fromUtf8(typeName.data(), static_cast<qsizetype>(typeName.size()));
    }
    case IconRole:
        return QString::fromStdString(group.icon.value_or(std::string()));
    case ValidRole:
        return isValid(row);
    case GroupJsonRole:
        return QString::fromStdString(toJson(group).dump());
    default:
        return {};
    }
}

QHash<int, QByteArray> ProxyGroupListModel::roleNames() const
{
    return {
        {GroupIdRole, "groupId"},
        {NameRole, "name"},
        {TypeNameRole, "typeName"},
        {IconRole, "icon"},
        {ValidRole, "valid"},
        {GroupJsonRole, "groupJson"},
    };
}

void ProxyGroupListModel::setGroups(std::vector<ProxyGroup> groups)
{
    // The sizes are compared first because std::equal reads as many elements from m_groups as
    // groups holds. Ids decide: going from 1, 2, 3 to 1, 3, 2 resets the model, while a renamed
    // group 2 in the same place reaches the loop below and reports its row alone.
    const bool sameRows = groups.size() == m_groups.size()
        && std::equal(groups.begin(), groups.end(), m_groups.begin(),
            [](const ProxyGroup& a, const ProxyGroup& b) { return a.id == b.id; });
    if (!sameRows) {
        beginResetModel();
        m_groups = std::move(groups);
        endResetModel();
        return;
    }
    for (std::size_t row = 0; row < groups.size(); ++row) {
        if (groups[row] != m_groups[row]) {
            m_groups[row] = std::move(groups[row]);
            const QModelIndex at = index(static_cast<int>(row));
            emit dataChanged(at, at);
        }
    }
}

void ProxyGroupListModel::setNames(std::optional<CustomOverwriteDate> names)
{
    // The old verdicts must be taken before m_names is replaced, as isValid reads it. A row whose
    // verdict flips is reported with ValidRole alone; one whose verdict holds is not reported.
    std::vector<bool> before;
    for (std::size_t row = 0; row < m_groups.size(); ++row) {
        before.push_back(isValid(row));
    }
    m_names = std::move(names);
    for (std::size_t row = 0; row < m_groups.size(); ++row) {
        if (before[row] != isValid(row)) {
            const QModelIndex at = index(static_cast<int>(row));
            emit dataChanged(at, at, {ValidRole});
        }
    }
}

struct ProxyGroupListController::Attached {
    ProviderContainer* container = nullptr;
    std::int64_t profile = 0;
    Subscription groups;
    Subscription names;
};

ProxyGroupListController::ProxyGroupListController(QObject* parent)
    : ProfileBoundController(parent)
{ }

// Attached is complete here, as the unique_ptr needs in order to delete it. m_attached is declared
// last and so is destroyed first, while the model its callbacks write to still exists.
ProxyGroupListController::~ProxyGroupListController() = default;

void ProxyGroupListController::attachTo(ProviderContainer* target, std::optional<std::int64_t> profile)
{
    m_attached.reset();
    if (!target || !profile) {
        return;
    }
    auto attached = std::make_unique<Attached>();
    attached->container = target;
    attached->profile = *profile;
    attached->groups = target->listen(
        proxyGroupsProvider(*profile),
        [this](const auto*, const AsyncValue<SharedList<ProxyGroup>>& value) {
            const bool wasLoaded = m_loaded;
            const int before = count();
            // Once true it stays true, so a later value without a list does not send the page back
            // to its unread state.
            m_loaded = m_loaded || value.hasValue();
            m_model.setGroups(carriedList(value));
            // countChanged also notifies loaded, so the first delivery of an empty list still
            // signals: count stays 0 but loaded flips.
            if (before != count() || wasLoaded != m_loaded) {
                emit countChanged();
            }
        },
        true);
    attached->names = target->listen(
        customOverwriteDateProvider(*profile),
        [this](const auto*, const CustomOverwriteDate& names) { m_model.setNames(names); }, true);
    m_attached = std::move(attached);
}

void ProxyGroupListController::move(int from, int to)
{
    if (!m_attached || from < 0 || to < 0 || from >= count()) {
        return;
    }
    try {
        m_attached->container->notifier(proxyGroupsProvider(m_attached->profile))
            ->order(static_cast<std::size_t>(from), static_cast<std::size_t>(to));
    } catch (const std::exception& error) {
        // Neighbours whose keys are out of order: the row shows moved, nothing is written, and
        // the next delivery from the database puts the stored order back.
        qWarning("ProxyGroupListController: move not stored: %s", error.what());
    }
}

QString ProxyGroupListController::groupJson(int index) const
{
    if (index < 0 || index >= count()) {
        return {};
    }
    return QString::fromStdString(toJson(m_model.groups()[static_cast<std::size_t>(index)]).dump());
}

QString ProxyGroupListController::newGroupJson() const
{
    // The start value and serialisation are those of the editor's first m_current, so an editor
    // still in that state takes this text as already current.
    return QString::fromStdString(toJson(newEditedProxyGroup()).dump());
}

} // namespace quenzit
