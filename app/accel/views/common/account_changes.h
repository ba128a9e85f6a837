#pragma once

#include <QObject>

namespace quenzit {

// Tells the account screens that the account changed behind their backs: an order was paid (a
// plan, a renewal, a deposit, a traffic reset), so the expiry, the traffic and the balance they
// loaded are stale. A screen that shows those reloads on `changed`; the one that saw the payment
// says so.
class AccountChanges : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The running app's.
    static AccountChanges& instance();

    void notifyChanged() { emit changed(); }

signals:
    void changed();
};

} // namespace quenzit
