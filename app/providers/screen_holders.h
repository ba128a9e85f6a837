#pragma once

#include "common/color/color_scheme.h"
#include "common/json/json_reader.h"

#include <QVariant>

namespace quenzit {

class HolderRegistry;

// Opens to screens the holders they read: records as maps with their field names, enumerations
// by value name, colours as "#AARRGGBB". Screens may write the page shown, the side bar's width
// and the proxies page's search text. Colour schemes are bound by brightness
// (bindMember("genColorSchemeProvider", "dark")) and read by role name (value.primary).
void registerScreenHolders(HolderRegistry& registry);

// A JSON value as QML reads it.
QVariant jsonToVariant(const Json& json);
// Role name to colour, plus "dark".
QVariant colorSchemeToVariant(const ColorScheme& scheme);

} // namespace quenzit
