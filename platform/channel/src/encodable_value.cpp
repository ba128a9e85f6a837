/*
 * Tries the two integer alternatives in turn; a bool or double is not converted and gives nullopt.
 */
#include "quenzit/channel/encodable_value.h"

namespace quenzit::channel {

std::optional<int64_t> EncodableValue::integer() const
{
    if (const auto* value = getIf<int32_t>())
        return *value;
    if (const auto* value = getIf<int64_t>())
        return *value;
    return std::nullopt;
}

} // namespace quenzit::channel
