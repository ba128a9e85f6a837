/*
 * Lays out the proxies list as one flat run of fixed-height entries and answers QML's questions
 * about positions in it. follow() listens to the state of the scope's container, take() drops
 * deliveries that would change nothing on screen, and rebuild() derives the item, group index,
 * start and height vectors. These vectors run in parallel, so they are replaced together before
 * layoutChanged goes out. Script values are built on request from these plain records.
 */
#include "proxies_list_controller.h"

#include "providers/proxy_state_holders.h"
#include "proxies_scope.h"

#include <algorithm>
#include <map>

namespace quenzit {

namespace {

QVariantList proxiesListVariants(const std::vector<Proxy>& proxies)
{
    QVariantList out;
    out.reserve(static_cast<qsizetype>(proxies.size()));
    for (const Proxy& proxy : proxies)
        out.append(QVariantMap {{QStringLiteral("name"), QString::fromStdString(proxy.name)},
            {QStringLiteral("type"), QString::fromStdString(proxy.type)}});
    return out;
}

QString proxiesListText(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

void ProxiesListController::setScope(ProxiesScope* scope)
{
    // A false result ends here: no scopeChanged is emitted and the current subscription stays.
    if (!followProxiesScope(m_scope, scope, this, &ProxiesListController::follow))
        return;
    emit scopeChanged();
    follow();
}

void ProxiesListController::follow()
{
    // The old subscription is given up before the container is looked up, so the path without a
    // container keeps none.
    m_stateSubscription = {};
    ProviderContainer* box = m_scope ? m_scope->container() : nullptr;
    if (!box) {
        // An empty state takes the normal path, so the previous scope's rows are replaced and QML
        // is notified as usual.
        take(ProxiesListState {});
        return;
    }
    // The callback captures this, so the subscription is held as a member and goes away with the
    // controller.
    m_stateSubscription = box->listen(
        proxiesListStateProvider, [this](const auto*, const ProxiesListState& next) { take(next); }, true);
}

void ProxiesListController::take(const ProxiesListState& state)
{
    // Works on a copy because the selections are cleared before comparing. When a group's
    // selection moves from one proxy to another, the cleared groups still equal m_groups and no
    // rebuild follows.
    std::vector<Group> groups = state.groups;
    for (Group& group : groups) {
        group.now.reset();
        for (Proxy& proxy : group.all)
            proxy.now.reset();
    }
    // Keeps at least one column: 0 becomes 1, while 3 stays 3.
    const int columns = std::max(1, state.columns);
    // m_built lets the first state through even when it equals the members' initial values, so it
    // is still built and announced.
    if (groups == m_groups && state.currentUnfoldSet == m_unfold && columns == m_columns
        && state.proxyCardType == m_cardType && m_built)
        return;
    m_groups = std::move(groups);
    m_unfold = state.currentUnfoldSet;
    m_columns = columns;
    m_cardType = state.proxyCardType;
    m_built = true;
    rebuild();
}

void ProxiesListController::setHeaderHeight(double height)
{
    // rebuild() emits layoutChanged, which is also this property's notify signal, so setting the
    // same height again must not get that far.
    if (m_headerHeight == height)
        return;
    m_headerHeight = height;
    rebuild();
}

void ProxiesListController::setItemHeight(double height)
{
    if (m_itemHeight == height)
        return;
    m_itemHeight = height;
    rebuild();
}

void ProxiesListController::rebuild()
{
    m_items = buildProxiesListItems(m_columns, m_unfold, m_groups);
    const ProxiesListHeights heights = proxiesListHeights(m_items, m_headerHeight, m_itemHeight);
    m_headerOffsets = heights.headerOffsets;
    m_heightList = heights.heights;
    std::map<std::string, int> groupIndexes;
    // emplace keeps the first index when two groups share a name.
    for (std::size_t i = 0; i < m_groups.size(); ++i)
        groupIndexes.emplace(m_groups[i].name, static_cast<int>(i));
    m_itemGroups.clear();
    m_startList.clear();
    m_itemGroups.reserve(m_items.size());
    m_startList.reserve(m_items.size());
    double sum = 0;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const auto indexed = groupIndexes.find(m_items[i].group);
        // An item whose group name is not found gets -1, which item() must test before indexing
        // m_groups.
        m_itemGroups.push_back(indexed == groupIndexes.end() ? -1 : indexed->second);
        // The start is stored before the item's own height is added. Heights 70, 8 and 104 give
        // starts 0, 70 and 78 and a total of 182. m_heightList is read unchecked, so it needs one
        // height per item.
        m_startList.push_back(sum);
        sum += m_heightList[i];
    }
    m_total = sum;
    emit layoutChanged();
}

QVariantList ProxiesListController::items() const
{
    QVariantList out;
    for (int i = 0; i < count(); ++i)
        out.append(item(i));
    return out;
}

QVariantList ProxiesListController::headerOffsets() const
{
    QVariantList out;
    for (double offset : m_headerOffsets)
        out.append(offset);
    return out;
}

QStringList ProxiesListController::groupNames() const
{
    QStringList out;
    for (const Group& group : m_groups)
        out.append(QString::fromStdString(group.name));
    return out;
}

QStringList ProxiesListController::unfoldSet() const
{
    QStringList out;
    for (const std::string& name : m_unfold)
        out.append(QString::fromStdString(name));
    return out;
}

QString ProxiesListController::cardType() const
{
    return proxiesListText(enumName(m_cardType));
}

QVariant ProxiesListController::item(int at) const
{
    // An index out of range gives an invalid QVariant, so a view asking with an outdated index
    // gets no entry.
    if (at < 0 || at >= count())
        return {};
    const ProxiesListItem& item = m_items[static_cast<std::size_t>(at)];
    const char* kind = item.kind == ProxiesListItem::Kind::header ? "header"
        : item.kind == ProxiesListItem::Kind::row                 ? "row"
                                                                  : "gap";
    const int groupIndex = m_itemGroups[static_cast<std::size_t>(at)];
    // Points into m_groups and is used only within this call, since the next take() may replace
    // the vector. With index -1 the group type is empty and the test URL null.
    const Group* group = groupIndex >= 0 ? &m_groups[static_cast<std::size_t>(groupIndex)] : nullptr;
    return QVariantMap {{QStringLiteral("kind"), QString::fromLatin1(kind)},
        {QStringLiteral("group"), QString::fromStdString(item.group)},
        {QStringLiteral("groupIndex"), groupIndex},
        {QStringLiteral("groupType"), group ? proxiesListText(enumText(group->type)) : QString()},
        {QStringLiteral("testUrl"),
            group && group->testUrl ? QVariant(QString::fromStdString(*group->testUrl)) : QVariant()},
        {QStringLiteral("proxies"), proxiesListVariants(item.proxies)},
        {QStringLiteral("fillers"), item.fillers}};
}

double ProxiesListController::start(int at) const
{
    return at >= 0 && static_cast<std::size_t>(at) < m_startList.size()
        ? m_startList[static_cast<std::size_t>(at)]
        : 0;
}

double ProxiesListController::height(int at) const
{
    return at >= 0 && static_cast<std::size_t>(at) < m_heightList.size()
        ? m_heightList[static_cast<std::size_t>(at)]
        : 0;
}

int ProxiesListController::itemAt(double offset) const
{
    if (m_startList.empty())
        return -1;
    // Finds the first start beyond the offset and steps back one. With starts 0, 70 and 78, offset
    // 75 gives 1 and offset 70 also gives 1, as an item owns its own start. Negative offsets are
    // held at 0, and offsets past the end give the last item.
    const auto after = std::upper_bound(m_startList.begin(), m_startList.end(), offset);
    return std::max(0, static_cast<int>(after - m_startList.begin()) - 1);
}

QVariantMap ProxiesListController::headerState(double x) const
{
    const ProxiesListHeaderSelectorState state
        = proxiesListHeaderSelectorState(m_headerOffsets, x, m_headerHeight);
    return {{QStringLiteral("offset"), state.offset}, {QStringLiteral("currentIndex"), state.currentIndex}};
}

double ProxiesListController::groupOffset(double maxScrollExtent, const QString& name) const
{
    // The names are passed in the order of m_groups, next to the header offsets.
    std::vector<std::string> names;
    for (const Group& group : m_groups)
        names.push_back(group.name);
    return proxiesListGroupOffset(maxScrollExtent, m_headerOffsets, names, name.toStdString());
}

QVariant ProxiesListController::revealTarget(double viewportHeight, double top, double bottom, double pixels,
    double minScrollExtent, double maxScrollExtent) const
{
    const auto target
        = proxiesListRevealTarget(viewportHeight, top, bottom, pixels, minScrollExtent, maxScrollExtent);
    // An empty result becomes an invalid QVariant, so a target of 0 stays distinct from no target.
    return target ? QVariant(*target) : QVariant();
}

QVariantList ProxiesListController::groupProxies(const QString& name) const
{
    // An unknown name gives an empty list.
    const Group* group = getGroup(m_groups, name.toStdString());
    return group ? proxiesListVariants(group->all) : QVariantList();
}

QVariant ProxiesListController::heading(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_groups.size())
        return {};
    const Group& group = m_groups[static_cast<std::size_t>(index)];
    return QVariantMap {{QStringLiteral("name"), QString::fromStdString(group.name)},
        {QStringLiteral("type"), proxiesListText(enumText(group.type))},
        {QStringLiteral("icon"), QString::fromStdString(group.icon)},
        {QStringLiteral("testUrl"),
            group.testUrl ? QVariant(QString::fromStdString(*group.testUrl)) : QVariant()}};
}

} // namespace quenzit
