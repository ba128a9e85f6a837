#pragma once

#include "accel/views/common/account_services.h"

#include <QObject>

#include <optional>
#include <string>

namespace quenzit {

// Tells the account screens that the account changed behind their backs: an order was paid (a
// plan, a renewal, a deposit, a traffic reset), so the expiry, the traffic and the balance they
// loaded are stale. A screen that shows those reloads on `changed`; the one that saw the payment
// says so.
class AccountChanges : public QObject {
    Q_OBJECT

public:
    // A message for the account home to show in its message bar.
    struct HomeNotice {
        std::string text;
        AccountMessageKind kind = AccountMessageKind::info;
    };

    using QObject::QObject;

    // The running app's.
    static AccountChanges& instance();

    void notifyChanged() { emit changed(); }

    // A payment that switches the shell to the account home says so there: the screen that saw it
    // is out of view once the shell has switched, and the home may not be built yet, so the notice
    // waits here until a home takes it (one already started, or the next one to start). A later
    // notice replaces one not yet taken.
    void noticeAtHome(std::string text, AccountMessageKind kind);
    // The waiting notice, once; none when there is none.
    std::optional<HomeNotice> takeHomeNotice();

signals:
    void changed();
    void homeNoticeWaiting();

private:
    std::optional<HomeNotice> homeNotice_;
};

} // namespace quenzit
