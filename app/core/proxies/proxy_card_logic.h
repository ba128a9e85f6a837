#pragma once

// The proxy card's arithmetic and its choice rule, without a view: fixed card heights per size
// (so grids and lists lay out and scroll without measuring), the delay figure's look, and what
// pressing a card stores and sends.

#include "enum/group_type.h"
#include "enum/settings_enums.h"
#include "models/kernel/proxy.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quenzit {

// Line heights of the text styles a card uses, under the current text scale.
struct CardTextHeights {
    double bodyMedium = 0;
    double bodySmall = 0;
    double labelSmall = 0;
};

// The fixed height of a card of that size.
double proxyCardHeight(ProxyCardType type, const CardTextHeights& heights);

// The grid gap between cards, in both directions.
inline constexpr double kProxyGridSpacing = 8;

// The index of the first proxy named `selected`, 0 when none is.
std::size_t selectedProxyIndex(const std::vector<Proxy>& proxies, const std::optional<std::string>& selected);

// The scroll offset of the row holding the proxy at `index`: row × height + (row − 1) × 8; the
// first row thus gives −8, which the grid's 16 top margin makes up.
double scrollToSelectedOffset(std::size_t index, int columns, double itemHeight);

// What the delay box shows for a displayed delay.
enum class DelayLook { untested, testing, timeout, fast, slow };
inline constexpr std::int64_t kSlowDelayFrom = 600;
DelayLook delayLook(const std::optional<std::int64_t>& delay);

// The name a press on `pressed` stores and sends; none for groups that cannot be chosen from
// (load-balance, relay). A url-test or fallback group whose pin is the pressed proxy unpins ("").
std::optional<std::string> nextProxyName(
    GroupType type, const std::optional<std::string>& pinned, const std::string& pressed);

// What a press reaches.
struct ProxyChoiceServices {
    // The group's stored choice (its pin for url-test and fallback groups).
    std::function<std::optional<std::string>(const std::string& group)> storedChoice;
    std::function<void(const std::string& group, const std::string& proxy)> updateCurrentSelectedMap;
    std::function<void(const std::string& group, const std::string& proxy)> changeProxyDebounce;
    // The "notSelectedTip" notifier.
    std::function<void()> showNotSelectedTip;
    std::function<void(const std::string&)> console;
};

// A press on the card of `proxy` in `group`.
void changeProxy(
    const ProxyChoiceServices& services, const std::string& group, GroupType type, const std::string& proxy);

} // namespace quenzit
