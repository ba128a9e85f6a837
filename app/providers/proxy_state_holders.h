#pragma once

// What the proxies page, its cards, the account home's node card and the tray show of the
// kernel's groups: the groups listed for the outbound mode, the search results, the column
// count, which member each group uses, the test URL and delay of a proxy, and a short
// description of a member that is itself a group. Dependencies are kept narrow so that a new
// delay or a new selection rebuilds only the holders of the entry concerned.

#include "common/text/ordered_text_map.h"
#include "enum/settings_enums.h"
#include "models/proxies/groups_state.h"
#include "models/proxies/proxies_list_state.h"
#include "models/proxies/proxies_tab_state.h"
#include "models/proxies/selected_proxy_state.h"
#include "models/record/value_tuple.h"
#include "state/state.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quenzit {

// Card columns for a content width: ceil(width / 250), at least 2, then one more for the tight
// layout and one fewer for the loose one. A width that is no finite number gives the layout's
// smallest count (3, 2, 1).
int proxiesColumnsFor(double contentWidth, ProxiesLayout layout);

// The member the proxy card of `proxy` describes: "Type(P)" for a group of the kernel's list
// whose selections lead to P ("*" for an empty name), else its type text.
std::string proxyDescription(const std::string& type, bool isKernelGroup, const std::string& resolvedName);

// The latency adjustment of the account module, installed by start-up (the account module lives
// in a layer above the state). Without one the measured value is shown.
using DisplayedDelay = std::function<std::optional<std::int64_t>(
    std::optional<std::int64_t> measured, std::string_view proxyName, std::string_view testUrl)>;
void installDisplayedDelay(DisplayedDelay adjust);

// The groups listed for the outbound mode, without any current selection.
extern const Provider<GroupsState> currentGroupsStateProvider;
// Those groups narrowed to the members whose name contains the search text in any case.
extern const ProviderFamily<GroupsState, std::string> filterGroupsStateProvider;
extern const Provider<int> proxiesColumnsProvider;
extern const Provider<ProxiesListState> proxiesListStateProvider;
extern const Provider<ProxiesTabState> proxiesTabStateProvider;
// The names of the tab state's groups in order and its current group name.
extern const Provider<VM2<std::vector<std::string>, std::optional<std::string>>>
    proxiesTabControllerStateProvider;
// The current profile's stored choice per group; empty without a current profile.
extern const Provider<OrderedTextMap> selectedMapProvider;
// The current profile's unfolded groups; empty without a current profile.
extern const Provider<Shared<std::set<std::string>>> unfoldSetProvider;

// Per group: the stored choice, or null.
extern const ProviderFamily<std::optional<std::string>, std::string> proxyNameProvider;
// Per group: the member it uses; null for a group the kernel does not report.
extern const ProviderFamily<std::optional<std::string>, std::string> selectedProxyNameProvider;
// Per proxy or group name: the proxy really in use behind it.
extern const ProviderFamily<SelectedProxyState, std::string> realSelectedProxyStateProvider;
// The given test URL trimmed, else the default test URL setting trimmed, else "".
extern const ProviderFamily<std::string, std::optional<std::string>> realTestUrlProvider;
// Per (proxy name, test URL or null): the delay shown, or null when none was measured.
using DelayKey = std::pair<std::string, std::optional<std::string>>;
extern const ProviderFamily<std::optional<std::int64_t>, DelayKey> delayProvider;
// Per member: its description (see proxyDescription).
extern const ProviderFamily<std::string, Proxy> proxyDescProvider;

} // namespace quenzit
