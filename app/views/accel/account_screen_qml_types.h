#pragma once

#include "accel/views/common/payment_waiting_controller.h"
#include "accel/views/home_view/accel_home_controller.h"
#include "accel/views/plans_view/plans_controller.h"
#include "accel/views/plans_view/purchase_sheet_controller.h"

#include <QtQml/qqml.h>

namespace quenzit {

// The account screens' controllers: the pages make theirs on the installed account module (the
// gallery hands in its own); sheets and dialogs get theirs from the page's controller.
struct AccelHomeControllerForeign {
    Q_GADGET
    QML_FOREIGN(quenzit::AccelHomeController)
    QML_NAMED_ELEMENT(AccelHomeController)
};

struct PlansControllerForeign {
    Q_GADGET
    QML_FOREIGN(quenzit::PlansController)
    QML_NAMED_ELEMENT(PlansController)
};

struct PurchaseSheetControllerForeign {
    Q_GADGET
    QML_FOREIGN(quenzit::PurchaseSheetController)
    QML_NAMED_ELEMENT(PurchaseSheetController)
    QML_UNCREATABLE("made by the plans page for one plan")
};

struct PaymentWaitingControllerForeign {
    Q_GADGET
    QML_FOREIGN(quenzit::PaymentWaitingController)
    QML_NAMED_ELEMENT(PaymentWaitingController)
    QML_UNCREATABLE("made by the screen that took the order")
};

} // namespace quenzit
