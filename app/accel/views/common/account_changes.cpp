#include "accel/views/common/account_changes.h"

namespace quenzit {

AccountChanges& AccountChanges::instance()
{
    static auto* changes = new AccountChanges;
    return *changes;
}

} // namespace quenzit
