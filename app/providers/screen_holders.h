#pragma once

#include "common/color/color_scheme.h"
#include "common/json/json_reader.h"
#include "enum/enum_table.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <string>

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
// An optional record text as QML reads it: the text, or null.
QVariant textOrNull(const std::optional<std::string>& text);

// An enumeration's value name as QML reads it.
template <TabledEnum E> QVariant nameOf(E value)
{
    const std::string_view name = enumName(value);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace quenzit
