#pragma once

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

} // namespace quenzit
