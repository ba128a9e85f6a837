#pragma once

#include "models/navigation/navigation_item.h"

#include <vector>

namespace quenzit {

// The account module's navigation: the only entries the home shell shows.
class AccelNavigation {
public:
    // Home, plans and the user centre, in that order; a new list on every call.
    static std::vector<NavigationItem> getItems();
};

} // namespace quenzit
