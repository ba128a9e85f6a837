/*
 * Prints the four values of a proxy state, each under its own name and in declaration order.
 */
#include "models/runtime/proxy_state.h"

#include "models/record/record_text.h"

namespace quenzit {

std::string toString(const ProxyState& s)
{
    using namespace record_text;
    return recordText("ProxyState", field("isStart", s.isStart), field("systemProxy", s.systemProxy),
        field("bassDomain", s.bassDomain), field("port", s.port));
}

} // namespace quenzit
