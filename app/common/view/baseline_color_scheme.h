#pragma once

#include "common/color/color_scheme.h"
#include "common/text/color_utils.h"

#include <string_view>
#include <utility>
#include <vector>

namespace quenzit {

// A colour scheme as the views read it: every colour role by its name ("primary",
// "onSurfaceVariant", "surfaceContainerHigh", ...), in the order of `colorRoleNames`.
using ColorRoles = std::vector<std::pair<std::string_view, Argb>>;

// The role names every scheme carries.
const std::vector<std::string_view>& colorRoleNames();

// The baseline light or dark scheme of the design system (seed 0xFF6750A4): the colours the
// widgets show until the generated scheme of the user's theme settings is supplied, and the fixed
// colours of the gallery and the tests.
const ColorRoles& baselineColorRoles(bool dark);

// A generated scheme as the views read it: each of its roles by name, and the older names the
// widgets still read (background, onBackground, surfaceVariant) from the roles that replaced them,
// so that no baseline colour shows through a generated theme.
ColorRoles colorRolesOf(const ColorScheme& scheme);

} // namespace quenzit
