#pragma once

#include <string>

#include "common/json/json_reader.h"
#include "enum/settings_enums.h"

namespace quenzit {

// Display style of the proxies page.
struct ProxiesStyleProps {
    ProxiesType type = ProxiesType::tab;
    ProxiesSortType sortType = ProxiesSortType::none;
    ProxiesLayout layout = ProxiesLayout::standard;
    ProxiesIconStyle iconStyle = ProxiesIconStyle::standard;
    ProxyCardType cardType = ProxyCardType::expand;

    bool operator==(const ProxiesStyleProps&) const = default;

    // Null gives the default section; faults inside an object raise.
    static ProxiesStyleProps fromJson(const Json& json, const std::string& path = {});
};

Json toJson(const ProxiesStyleProps& style);

} // namespace quenzit
