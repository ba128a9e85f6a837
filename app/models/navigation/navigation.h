#pragma once

#include "enum/runtime_enums.h"
#include "models/navigation/navigation_item.h"

#include <string>
#include <vector>

namespace quenzit {

// The client's own pages. No navigation shell lists them (the home shell shows the account
// pages); the account home takes the proxies entry from here and pushes its page.
class Navigation {
public:
    // The eight entries: dashboard, proxies, profiles, requests, connections, resources, logs,
    // tools. A new list on every call; the builders are shared, so two lists compare equal.
    std::vector<NavigationItem> getOriginalItems() const;

    // The QML component of a client page within the module Quenzit.
    static std::string pageSource(PageLabel label);
    // The one builder of a page for the whole run, so that entries naming the same page compare
    // equal.
    static const PageBuilder& pageBuilder(PageLabel label);
};

// The process-wide instance.
const Navigation& navigation();

} // namespace quenzit
