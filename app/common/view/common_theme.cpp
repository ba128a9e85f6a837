/*
 * Derives two container colours on demand, each kept in the theme object's cache.
 */
#include "common/view/common_theme.h"

#include "common/collections/collection_utils.h"

namespace quenzit {

Argb CommonTheme::darken3PrimaryContainer()
{
    // Both colours share one map, so each needs its own key.
    return updateCacheValue(colors_, "darken3PrimaryContainer", [this] {
        return blendDarken(scheme_.primaryContainer.value_or(scheme_.primary), 0.3, scheme_.dark);
    });
}

Argb CommonTheme::darken2SecondaryContainer()
{
    return updateCacheValue(colors_, "darken2SecondaryContainer", [this] {
        return blendDarken(scheme_.secondaryContainer.value_or(scheme_.secondary), 0.2, scheme_.dark);
    });
}

} // namespace quenzit
