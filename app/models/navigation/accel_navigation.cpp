#include "models/navigation/accel_navigation.h"

#include "models/navigation/navigation.h"

namespace quenzit {

namespace {

NavigationItem accelNavigationEntry(PageLabel label, const char* icon, bool keep)
{
    NavigationItem item;
    item.icon = icon;
    item.label = label;
    item.builder = Navigation::pageBuilder(label);
    item.keep = keep;
    item.modes = {NavigationItemMode::mobile, NavigationItemMode::desktop};
    return item;
}

} // namespace

std::vector<NavigationItem> AccelNavigation::getItems()
{
    // The account home is rebuilt on every visit so that it always shows fresh account data.
    return {
        accelNavigationEntry(PageLabel::home, "home", false),
        accelNavigationEntry(PageLabel::plans, "shopping_bag", true),
        accelNavigationEntry(PageLabel::profile, "person", true),
    };
}

} // namespace quenzit
