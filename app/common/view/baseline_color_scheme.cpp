/*
 * Holds the fixed light and dark colour tables and turns a generated scheme into the same form of
 * name and colour pairs. The light table is also the source of the role name list, so a role added
 * or renamed there changes the list for both tables.
 */
#include "common/view/baseline_color_scheme.h"

namespace quenzit {

namespace {

// The dark table must carry the same names in the same order, because the name list is read from
// this one alone. Every colour is opaque, with FF as its top byte.
const ColorRoles kLight {
    {"primary", 0xFF6750A4u},
    {"onPrimary", 0xFFFFFFFFu},
    {"primaryContainer", 0xFFEADDFFu},
    {"onPrimaryContainer", 0xFF21005Du},
    {"inversePrimary", 0xFFD0BCFFu},
    {"secondary", 0xFF625B71u},
    {"onSecondary", 0xFFFFFFFFu},
    {"secondaryContainer", 0xFFE8DEF8u},
    {"onSecondaryContainer", 0xFF1D192Bu},
    {"tertiary", 0xFF7D5260u},
    {"onTertiary", 0xFFFFFFFFu},
    {"tertiaryContainer", 0xFFFFD8E4u},
    {"onTertiaryContainer", 0xFF31111Du},
    {"error", 0xFFB3261Eu},
    {"onError", 0xFFFFFFFFu},
    {"errorContainer", 0xFFF9DEDCu},
    {"onErrorContainer", 0xFF410E0Bu},
    {"background", 0xFFFEF7FFu},
    {"onBackground", 0xFF1D1B20u},
    {"surface", 0xFFFEF7FFu},
    {"onSurface", 0xFF1D1B20u},
    {"surfaceVariant", 0xFFE7E0ECu},
    {"onSurfaceVariant", 0xFF49454Fu},
    {"surfaceDim", 0xFFDED8E1u},
    {"surfaceBright", 0xFFFEF7FFu},
    {"surfaceContainerLowest", 0xFFFFFFFFu},
    {"surfaceContainerLow", 0xFFF7F2FAu},
    {"surfaceContainer", 0xFFF3EDF7u},
    {"surfaceContainerHigh", 0xFFECE6F0u},
    {"surfaceContainerHighest", 0xFFE6E0E9u},
    {"inverseSurface", 0xFF322F35u},
    {"onInverseSurface", 0xFFF5EFF7u},
    {"outline", 0xFF79747Eu},
    {"outlineVariant", 0xFFCAC4D0u},
    {"shadow", 0xFF000000u},
    {"scrim", 0xFF000000u},
    {"surfaceTint", 0xFF6750A4u},
};

// The inverse primary of each table is the primary of the other, and the surface tint repeats the
// table's own primary, so these change together.
const ColorRoles kDark {
    {"primary", 0xFFD0BCFFu},
    {"onPrimary", 0xFF381E72u},
    {"primaryContainer", 0xFF4F378Bu},
    {"onPrimaryContainer", 0xFFEADDFFu},
    {"inversePrimary", 0xFF6750A4u},
    {"secondary", 0xFFCCC2DCu},
    {"onSecondary", 0xFF332D41u},
    {"secondaryContainer", 0xFF4A4458u},
    {"onSecondaryContainer", 0xFFE8DEF8u},
    {"tertiary", 0xFFEFB8C8u},
    {"onTertiary", 0xFF492532u},
    {"tertiaryContainer", 0xFF633B48u},
    {"onTertiaryContainer", 0xFFFFD8E4u},
    {"error", 0xFFF2B8B5u},
    {"onError", 0xFF601410u},
    {"errorContainer", 0xFF8C1D18u},
    {"onErrorContainer", 0xFFF9DEDCu},
    {"background", 0xFF141218u},
    {"onBackground", 0xFFE6E0E9u},
    {"surface", 0xFF141218u},
    {"onSurface", 0xFFE6E0E9u},
    {"surfaceVariant", 0xFF49454Fu},
    {"onSurfaceVariant", 0xFFCAC4D0u},
    {"surfaceDim", 0xFF141218u},
    {"surfaceBright", 0xFF3B383Eu},
    {"surfaceContainerLowest", 0xFF0F0D13u},
    {"surfaceContainerLow", 0xFF1D1B20u},
    {"surfaceContainer", 0xFF211F26u},
    {"surfaceContainerHigh", 0xFF2B2930u},
    {"surfaceContainerHighest", 0xFF36343Bu},
    {"inverseSurface", 0xFFE6E0E9u},
    {"onInverseSurface", 0xFF322F35u},
    {"outline", 0xFF938F99u},
    {"outlineVariant", 0xFF49454Fu},
    {"shadow", 0xFF000000u},
    {"scrim", 0xFF000000u},
    {"surfaceTint", 0xFFD0BCFFu},
};

} // namespace

const std::vector<std::string_view>& colorRoleNames()
{
    // Built once on the first call. A call during static initialisation could find the light table
    // still empty and would keep an empty list for good.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> result;
        for (const auto& [name, color] : kLight)
            result.push_back(name);
        return result;
    }();
    return names;
}

const ColorRoles& baselineColorRoles(bool dark)
{
    return dark ? kDark : kLight;
}

ColorRoles colorRolesOf(const ColorScheme& scheme)
{
    ColorRoles roles;
    // The 3 makes room for the older names appended after the loop.
    roles.reserve(enumCount<ColorRole>() + 3);
    for (ColorRole role : enumValues<ColorRole>())
        roles.emplace_back(enumName(role), scheme.color(role));
    // In the baseline tables the two background colours equal their surface counterparts, but
    // surfaceVariant differs from surfaceContainerHighest. These names come last here and in the
    // middle of those tables, so look roles up by name, not by position.
    roles.emplace_back("background", scheme.color(ColorRole::surface));
    roles.emplace_back("onBackground", scheme.color(ColorRole::onSurface));
    roles.emplace_back("surfaceVariant", scheme.color(ColorRole::surfaceContainerHighest));
    return roles;
}

} // namespace quenzit
