#pragma once

// The list style's layout as arithmetic: the flat list of headers, gaps and card rows, every
// item's fixed height and the headers' offsets, the pinned header and how far the next header
// pushes it, and the scroll targets of the reveal and locate actions. The list places items at
// exactly these offsets, so targets computed here are where the items are.

#include "models/kernel/group.h"
#include "models/proxies/proxies_list_header_selector_state.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quenzit {

inline constexpr double kProxiesListGap = 8;

struct ProxiesListItem {
    enum class Kind { header, gap, row };
    Kind kind = Kind::gap;
    // The group of a header or a row.
    std::string group;
    // A row's proxies, in order; `fillers` empty cells follow up to the column count.
    std::vector<Proxy> proxies;
    int fillers = 0;

    bool operator==(const ProxiesListItem&) const = default;
};

// Per shown group: its header, a gap, and when unfolded its proxies in rows of `columns` (the
// last filled up with empty cells), rows separated by gaps and followed by one more gap.
std::vector<ProxiesListItem> buildProxiesListItems(
    int columns, const std::set<std::string>& unfoldSet, const std::vector<Group>& groups);

// A group header's height: title-medium line + body-medium line + 26.
double proxiesListHeaderHeight(double titleMediumHeight, double bodyMediumHeight);

struct ProxiesListHeights {
    std::vector<double> heights; // per item
    std::vector<double> headerOffsets; // per shown group, where its header starts
};
ProxiesListHeights proxiesListHeights(
    const std::vector<ProxiesListItem>& items, double headerHeight, double itemHeight);

// The pinned header at scroll offset x: the group whose section holds x, and how far the next
// header pushes it up once it comes within one header and a gap of the top.
ProxiesListHeaderSelectorState proxiesListHeaderSelectorState(
    const std::vector<double>& headerOffsets, double x, double headerHeight);

// Where a group's header starts: 0 when the list cannot scroll; the first header's offset for a
// group not shown.
double proxiesListGroupOffset(double maxScrollExtent, const std::vector<double>& headerOffsets,
    const std::vector<std::string>& shownNames, const std::string& name);

// The jump that makes [top, bottom] visible in a viewport at `pixels`, clamped to the extents;
// none when it is visible already. A header cut at the top is aligned with the top edge; one cut
// at the bottom, or wholly below, ends 24 above the bottom edge.
std::optional<double> proxiesListRevealTarget(double viewportHeight, double top, double bottom, double pixels,
    double minScrollExtent, double maxScrollExtent);

} // namespace quenzit
