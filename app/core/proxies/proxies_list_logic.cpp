/*
 * Flattens the groups into headers, gaps and card rows and does the scroll arithmetic for that
 * list. The item order decides the heights, and summing the heights gives the header offsets, from
 * which the pinned header and the locate target are worked out. Nothing is kept between calls, so
 * the offsets must be computed again whenever the items or heights change.
 */
#include "core/proxies/proxies_list_logic.h"

#include "common/collections/collection_utils.h"

#include <algorithm>
#include <cmath>

namespace quenzit {

std::vector<ProxiesListItem> buildProxiesListItems(
    int columns, const std::set<std::string>& unfoldSet, const std::vector<Group>& groups)
{
    // At least one column, so a zero or negative count cannot produce a chunk size of zero.
    const std::size_t perRow = static_cast<std::size_t>(std::max(1, columns));
    std::vector<ProxiesListItem> items;
    for (const Group& group : groups) {
        items.push_back({ProxiesListItem::Kind::header, group.name, {}, 0});
        // Folded groups get this gap too. Unfolded, three proxies in two columns give header, gap,
        // row of two, gap, row of one with one filler, gap.
        items.push_back({ProxiesListItem::Kind::gap, group.name, {}, 0});
        if (!unfoldSet.contains(group.name))
            continue;
        const auto rows = chunks(group.all, perRow);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (i > 0)
                items.push_back({ProxiesListItem::Kind::gap, group.name, {}, 0});
            const int fillers = static_cast<int>(perRow - rows[i].size());
            items.push_back({ProxiesListItem::Kind::row, group.name, rows[i], fillers});
        }
        if (!rows.empty())
            items.push_back({ProxiesListItem::Kind::gap, group.name, {}, 0});
    }
    return items;
}

double proxiesListHeaderHeight(double titleMediumHeight, double bodyMediumHeight)
{
    return titleMediumHeight + 20 + 4 + bodyMediumHeight + 2;
}

ProxiesListHeights proxiesListHeights(
    const std::vector<ProxiesListItem>& items, double headerHeight, double itemHeight)
{
    ProxiesListHeights out;
    out.heights.reserve(items.size());
    double sum = 0;
    for (const ProxiesListItem& item : items) {
        double height = kProxiesListGap;
        if (item.kind == ProxiesListItem::Kind::header) {
            // Taken before the header's own height is added. With headers of 60 and cards of 50,
            // an unfolded first group of two rows takes 60+8+50+8+50+8, so the next header starts
            // at 184.
            out.headerOffsets.push_back(sum);
            height = headerHeight;
        } else if (item.kind == ProxiesListItem::Kind::row) {
            height = itemHeight;
        }
        out.heights.push_back(height);
        sum += height;
    }
    return out;
}

ProxiesListHeaderSelectorState proxiesListHeaderSelectorState(
    const std::vector<double>& headerOffsets, double x, double headerHeight)
{
    const int index = findInterval(headerOffsets, x);
    double push = 0;
    if (index >= 0 && static_cast<std::size_t>(index) + 1 < headerOffsets.size()) {
        const double next = headerOffsets[static_cast<std::size_t>(index) + 1];
        // For headers at 0 and 184 with height 60, pushing starts after 116; at x = 150 the push
        // is 34.
        const double start = next - headerHeight - kProxiesListGap;
        if (start < x && x < next)
            push = x - start;
    }
    return {std::max(0.0, push), index};
}

double proxiesListGroupOffset(double maxScrollExtent, const std::vector<double>& headerOffsets,
    const std::vector<std::string>& shownNames, const std::string& name)
{
    if (maxScrollExtent <= 0 || headerOffsets.empty())
        return 0;
    const auto found = std::find(shownNames.begin(), shownNames.end(), name);
    const std::size_t index
        = found == shownNames.end() ? 0 : static_cast<std::size_t>(found - shownNames.begin());
    // The names and offsets come in separately, so an index beyond the offsets also falls back to
    // the first header.
    return index < headerOffsets.size() ? headerOffsets[index] : headerOffsets.front();
}

std::optional<double> proxiesListRevealTarget(double viewportHeight, double top, double bottom, double pixels,
    double minScrollExtent, double maxScrollExtent)
{
    if (top >= pixels && bottom <= pixels + viewportHeight)
        return std::nullopt;
    double target = top;
    // An item wholly above the viewport skips this block and keeps its top as the target.
    if (bottom > pixels) {
        // In a viewport of 500 at 100, an item from 580 to 640 is cut at the bottom and gives 640
        // - 500 + 24 = 164. One from 80 to 140 fails both tests and keeps 80.
        const double aligned = bottom - viewportHeight + 24;
        if (top >= pixels + viewportHeight)
            target = aligned;
        else if (std::abs(bottom - pixels) >= std::abs(pixels + viewportHeight - top))
            target = aligned;
    }
    // std::clamp needs its upper bound not to be below the lower one, hence the inner max.
    return std::clamp(target, minScrollExtent, std::max(minScrollExtent, maxScrollExtent));
}

} // namespace quenzit
