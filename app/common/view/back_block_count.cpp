/*
 * Compares the mounted count with the state last told and calls the sink only on a change.
 */
#include "common/view/back_block_count.h"

namespace quenzit {

bool BackBlockCount::publish()
{
    const bool blocked = count_ > 0;
    if (blocked == published_)
        return false;
    // Stored before the call, so a nested publish sees the new state.
    published_ = blocked;
    const auto& call = blocked ? sink_.backBlock : sink_.unBackBlock;
    if (call)
        call();
    return true;
}

} // namespace quenzit
