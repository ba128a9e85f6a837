/*
 * Tests a reply's JSON type against the kind its call expects, and words that kind; a new kind
 * needs a case in both switches.
 */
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
    // These two accept whatever arrives, JSON null included.
    case ReplyKind::result:
    case ReplyKind::any:
        return true;
    }
    // Only a value outside the enumerators gets here, and it matches nothing.
    return false;
}

std::string_view replyKindName(ReplyKind kind)
{
    switch (kind) {
    case ReplyKind::boolean:
        return "a Boolean";
    case ReplyKind::text:
        return "a text";
    case ReplyKind::object:
        return "an object";
    case ReplyKind::result:
        return "a result";
    case ReplyKind::any:
        break;
    }
    return "any value";
}

} // namespace quenzit
