/*
 * Holds one waiting notice: storing it signals a listening home, and taking it empties the slot.
 */
#include "accel/views/common/account_changes.h"

#include <utility>

namespace quenzit {

AccountChanges& AccountChanges::instance()
{
    static auto* changes = new AccountChanges;
    return *changes;
}

void AccountChanges::noticeAtHome(std::string text, AccountMessageKind kind)
{
    // Stored before the signal, so a slot run directly can take it.
    homeNotice_ = HomeNotice {std::move(text), kind};
    emit homeNoticeWaiting();
}

std::optional<AccountChanges::HomeNotice> AccountChanges::takeHomeNotice()
{
    return std::exchange(homeNotice_, std::nullopt);
}

} // namespace quenzit
