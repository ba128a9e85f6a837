#pragma once

#include "models/record/record_text.h"

#include <optional>
#include <string>

namespace quenzit {

// The proxy really in use behind a name, after following nested groups.
struct SelectedProxyState {
    std::string proxyName;
    bool group = false; // false when built from a name alone; resolution sets it
    std::optional<std::string> testUrl; // of the group the name was last resolved through

    bool operator==(const SelectedProxyState&) const = default;
};

inline std::string toString(const SelectedProxyState& s)
{
    using namespace record_text;
    return recordText("SelectedProxyState", field("proxyName", s.proxyName), field("group", s.group),
        field("testUrl", s.testUrl));
}

} // namespace quenzit
