/*
 * Works out card heights, scroll offsets and the delay look, and carries out a press on a card. A
 * press reads the group's stored choice, derives the next name from it, updates the selection map
 * and then requests the debounced change. Groups that cannot be chosen from get just the tip.
 */
#include "core/proxies/proxy_card_logic.h"

#include <algorithm>
#include <cmath>

namespace quenzit {

double proxyCardHeight(ProxyCardType type, const CardTextHeights& heights)
{
    switch (type) {
    case ProxyCardType::expand:
        // With line heights of 20, 16 and 14 this gives 40 + 16 + 14 + 34 = 104; the shrink size
        // gives 84 and the min size 64.
        return 2 * heights.bodyMedium + heights.bodySmall + heights.labelSmall + 34;
    case ProxyCardType::shrink:
        return 2 * heights.bodyMedium + heights.bodySmall + 28;
    case ProxyCardType::min:
        break;
    }
    return heights.bodyMedium + heights.bodySmall + 28;
}

std::size_t selectedProxyIndex(const std::vector<Proxy>& proxies, const std::optional<std::string>& selected)
{
    if (!selected)
        return 0;
    for (std::size_t i = 0; i < proxies.size(); ++i) {
        if (proxies[i].name == *selected)
            return i;
    }
    return 0;
}

double scrollToSelectedOffset(std::size_t index, int columns, double itemHeight)
{
    // Index 7 in three columns lies in row 2, so with a height of 80 the offset is 160 + 8 = 168.
    const double row = std::floor(static_cast<double>(index) / std::max(1, columns));
    return row * itemHeight + (row - 1) * kProxyGridSpacing;
}

DelayLook delayLook(const std::optional<std::int64_t>& delay)
{
    if (!delay)
        return DelayLook::untested;
    if (*delay == 0)
        return DelayLook::testing;
    if (*delay < 0)
        return DelayLook::timeout;
    // The limit itself is slow: 599 is fast, 600 is not.
    return *delay < kSlowDelayFrom ? DelayLook::fast : DelayLook::slow;
}

std::optional<std::string> nextProxyName(
    GroupType type, const std::optional<std::string>& pinned, const std::string& pressed)
{
    if (isComputedSelected(type))
        return pinned && *pinned == pressed ? std::string() : pressed;
    if (type == GroupType::Selector)
        return pressed;
    return std::nullopt;
}

void changeProxy(
    const ProxyChoiceServices& services, const std::string& group, GroupType type, const std::string& proxy)
{
    const bool computed = isComputedSelected(type);
    const bool selector = type == GroupType::Selector;
    const auto flag = [](bool value) { return std::string(value ? "true" : "false"); };
    services.console("[ProxyCard] _changeProxy: groupName=" + group + " proxy=" + proxy
        + " type=" + std::string(enumName(type)) + " isComputedSelected=" + flag(computed)
        + " isSelector=" + flag(selector));
    if (!computed && !selector) {
        services.console("[ProxyCard] 不可选组，显示提示");
        services.showNotSelectedTip();
        return;
    }
    const std::optional<std::string> current = services.storedChoice(group);
    // The dereference relies on the early return above: for computed and selector groups
    // nextProxyName gives a name, so the two conditions must change together.
    const std::string next = *nextProxyName(type, current, proxy);
    services.console("[ProxyCard] currentProxyName=" + current.value_or("null") + " nextProxyName=" + next);
    services.updateCurrentSelectedMap(group, next);
    services.changeProxyDebounce(group, next);
}

} // namespace quenzit
