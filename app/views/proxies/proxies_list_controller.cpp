#include "proxies_list_controller.h"

#include "common/json/json_decode.h"
#include "providers/screen_holders.h"

#include <QJsonDocument>

#include <algorithm>
#include <map>

namespace quenzit {

namespace {

QVariantList proxiesListVariants(const std::vector<Proxy>& proxies)
{
    QVariantList out;
    for (const Proxy& proxy : proxies)
        out.append(QVariantMap {{QStringLiteral("name"), QString::fromStdString(proxy.name)},
            {QStringLiteral("type"), QString::fromStdString(proxy.type)}});
    return out;
}

} // namespace

void ProxiesListController::setState(const QVariant& state)
{
    m_state = state;
    m_groups.clear();
    const QVariantMap map = state.toMap();
    for (const QVariant& group : map.value(QStringLiteral("groups")).toList()) {
        const QByteArray text = QJsonDocument::fromVariant(group).toJson(QJsonDocument::Compact);
        try {
            m_groups.push_back(Group::fromJson(decodeJson(text.toStdString()), "group"));
        } catch (const std::exception&) {
            // A group the list cannot read is not shown.
        }
    }
    emit stateChanged();
    rebuild();
}

void ProxiesListController::setHeaderHeight(double height)
{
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
    const QVariantMap map = m_state.toMap();
    std::set<std::string> unfold;
    for (const QVariant& name : map.value(QStringLiteral("currentUnfoldSet")).toList())
        unfold.insert(name.toString().toStdString());
    const int columns = std::max(1, map.value(QStringLiteral("columns"), 2).toInt());
    const std::vector<ProxiesListItem> items = buildProxiesListItems(columns, unfold, m_groups);
    const ProxiesListHeights heights = proxiesListHeights(items, m_headerHeight, m_itemHeight);
    m_headerOffsets = heights.headerOffsets;
    m_items.clear();
    m_starts.clear();
    m_heights.clear();
    m_startList.clear();
    m_groupNames.clear();
    for (const Group& group : m_groups)
        m_groupNames.append(QString::fromStdString(group.name));
    std::map<std::string, int> groupIndexes;
    for (std::size_t i = 0; i < m_groups.size(); ++i)
        groupIndexes.emplace(m_groups[i].name, static_cast<int>(i));
    double sum = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ProxiesListItem& item = items[i];
        const char* kind = item.kind == ProxiesListItem::Kind::header ? "header"
            : item.kind == ProxiesListItem::Kind::row                 ? "row"
                                                                      : "gap";
        const auto indexed = groupIndexes.find(item.group);
        const int groupIndex = indexed == groupIndexes.end() ? -1 : indexed->second;
        const Group* group = groupIndex >= 0 ? &m_groups[static_cast<std::size_t>(groupIndex)] : nullptr;
        m_items.append(QVariantMap {{QStringLiteral("kind"), QString::fromLatin1(kind)},
            {QStringLiteral("group"), QString::fromStdString(item.group)},
            {QStringLiteral("groupIndex"), groupIndex},
            {QStringLiteral("groupType"),
                group
                    ? QString::fromUtf8(enumText(group->type).data(), qsizetype(enumText(group->type).size()))
                    : QString()},
            {QStringLiteral("testUrl"),
                group && group->testUrl ? QVariant(QString::fromStdString(*group->testUrl)) : QVariant()},
            {QStringLiteral("proxies"), proxiesListVariants(item.proxies)},
            {QStringLiteral("fillers"), item.fillers}});
        m_starts.append(sum);
        m_startList.push_back(sum);
        m_heights.append(heights.heights[i]);
        sum += heights.heights[i];
    }
    m_total = sum;
    emit layoutChanged();
}

QVariantList ProxiesListController::headerOffsets() const
{
    QVariantList out;
    for (double offset : m_headerOffsets)
        out.append(offset);
    return out;
}

QVariant ProxiesListController::item(int at) const
{
    return at >= 0 && at < m_items.size() ? m_items.at(at) : QVariant();
}

double ProxiesListController::start(int at) const
{
    return at >= 0 && static_cast<std::size_t>(at) < m_startList.size()
        ? m_startList[static_cast<std::size_t>(at)]
        : 0;
}

double ProxiesListController::height(int at) const
{
    return at >= 0 && at < m_heights.size() ? m_heights.at(at).toDouble() : 0;
}

int ProxiesListController::itemAt(double offset) const
{
    if (m_startList.empty())
        return -1;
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
    return target ? QVariant(*target) : QVariant();
}

QVariantList ProxiesListController::groupProxies(const QString& name) const
{
    for (const Group& group : m_groups) {
        if (group.name == name.toStdString())
            return proxiesListVariants(group.all);
    }
    return {};
}

QVariant ProxiesListController::group(const QString& name) const
{
    for (const Group& group : m_groups) {
        if (group.name == name.toStdString())
            return jsonToVariant(toJson(group));
    }
    return {};
}

} // namespace quenzit
