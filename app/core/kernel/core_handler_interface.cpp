#include "core/kernel/core_handler_interface.h"

namespace quenzit {

bool replyKindMatches(ReplyKind kind, const Json& data)
{
    switch (kind) {
    case ReplyKind::boolean:
        return data.is_boolean();
    case ReplyKind::text:
        return data.is_string();
    case ReplyKind::object:
        return data.is_object();
    case ReplyKind::result:
    case ReplyKind::any:
        return true;
    }
    return false;
}

} // namespace quenzit
