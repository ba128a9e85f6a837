#pragma once

#include "enum/enum_table.h"
#include "enum/support_platform.h"

namespace quenzit {

QUENZIT_ENUM(ScrollAxis, vertical, horizontal);

// The application's scroll behaviour: which scrollables get the shared scrollbar. Drags from
// every pointer device scroll (a mouse drag scrolls a list as a finger does), which is what the
// views' flickables do anyway.
struct ScrollBehavior {
    bool hideScrollbar = false; // the proxies list hides it everywhere

    // Only vertical scrollables on desktop platforms get a scrollbar; mobile platforms draw
    // their own and horizontal strips stay bare.
    constexpr bool showsScrollbar(ScrollAxis axis, SupportPlatform platform) const
    {
        return !hideScrollbar && axis == ScrollAxis::vertical && platform != SupportPlatform::Android;
    }
};

// The application root's behaviour and the proxies list's.
inline constexpr ScrollBehavior kBaseScrollBehavior {};
inline constexpr ScrollBehavior kHiddenBarScrollBehavior {true};

} // namespace quenzit
