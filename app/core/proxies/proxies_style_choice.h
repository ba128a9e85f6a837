#pragma once

#include "models/config/proxies_style_props.h"

#include <optional>
#include <string_view>

namespace quenzit {

// A tile of the proxies settings: the record with only that field ("type", "sortType", "layout",
// "iconStyle", "cardType") set to the value's name; none for an unknown field or value, or when
// the tile is the one already chosen.
std::optional<ProxiesStyleProps> chooseProxiesStyle(
    const ProxiesStyleProps& current, std::string_view field, std::string_view value);

} // namespace quenzit
