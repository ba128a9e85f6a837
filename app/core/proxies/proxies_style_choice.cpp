/*
 * Applies one settings choice, given as a field name and a value name, to a copy of the style
 * record. A shared template parses the value for whichever enum the field has, and the copy is
 * returned only if it differs from the current record.
 */
#include "core/proxies/proxies_style_choice.h"

#include "enum/enum_table.h"

namespace quenzit {

namespace {
template <TabledEnum E> bool setProxiesStyleField(E& field, std::string_view value)
{
    // An unparsed name leaves the field as it was.
    const std::optional<E> parsed = enumFromName<E>(value);
    if (!parsed)
        return false;
    field = *parsed;
    return true;
}
} // namespace

std::optional<ProxiesStyleProps> chooseProxiesStyle(
    const ProxiesStyleProps& current, std::string_view field, std::string_view value)
{
    ProxiesStyleProps next = current;
    bool known = false;
    if (field == "type")
        known = setProxiesStyleField(next.type, value);
    else if (field == "sortType")
        known = setProxiesStyleField(next.sortType, value);
    else if (field == "layout")
        known = setProxiesStyleField(next.layout, value);
    else if (field == "iconStyle")
        known = setProxiesStyleField(next.iconStyle, value);
    else if (field == "cardType")
        known = setProxiesStyleField(next.cardType, value);
    if (!known || next == current)
        return std::nullopt;
    return next;
}

} // namespace quenzit
