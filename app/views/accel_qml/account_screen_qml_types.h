/*
 * Makes the account screens' controllers known to QML under their own names. A small struct per
 * controller carries the registration through QML_FOREIGN, so it can stand here, apart from the
 * controller's class. Types marked QML_UNCREATABLE can be named in QML, for instance as a
 * property's type, but their objects have to come from C++.
 */
#pragma once

#include "accel/views/common/payment_waiting_controller.h"
#include "accel/views/home_view/accel_home_controller.h"
#include "accel/views/orders_view/orders_controller.h"
#include "accel/views/plans_view/plans_controller.h"
#include "accel/views/plans_view/purchase_sheet_controller.h"
#include "accel/views/profile_view/gift_card_controller.h"
#include "accel/views/profile_view/profile_controller.h"
#include "accel/views/profile_view/reset_traffic_sheet_controller.h"
#include "accel/views/traffic_view/traffic_controller.h"
#include "accel/views/wallet_view/deposit_order_controller.h"
#include "accel/views/wallet_view/wallet_controller.h"

#include <QtQml/qqml.h>

namespace quenzit {

// The account screens' controllers: the pages make theirs on the installed account module (the
// gallery hands in its own); sheets and dialogs get theirs from the page's controller.
struct AccelHomeControllerForeign {
    // moc reads the QML macros below only in a type that has this one; without it nothing would be
    // registered.
    Q_GADGET
    QML_FOREIGN(quenzit::AccelHomeController)
    QML_NAMED_ELEMENT(AccelHomeController)
};

struct PlansControllerForeign {
    Q_GADGET
    QML_FOREIGN(quenzit::PlansController)
    QML_NAMED_ELEMENT(PlansController)
};

// Declaring this type in QML fails with the text given below, since a sheet's controller belongs
// to one plan.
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

// A page can declare this one directly, which needs a default constructor in the controller.
struct OrdersControllerForeign {
    Q_GADGET
    QML_FOREIGN(quenzit::OrdersController)
    QML_NAMED_ELEMENT(OrdersController)
};

struct WalletControllerForeign {
    Q_GADGET
    QML_FOREIGN(quenzit::WalletController)
    QML_NAMED_ELEMENT(WalletController)
};

// Unlike the wallet's own controller, this one stands for an order that has to exist first.
struct DepositOrderControllerForeign {
    Q_GADGET
    QML_FOREIGN(quenzit::DepositOrderController)
    QML_NAMED_ELEMENT(DepositOrderController)
    QML_UNCREATABLE("made by the wallet for the order it created")
};

struct TrafficControllerForeign {
    Q_GADGET
    QML_FOREIGN(quenzit::TrafficController)
    QML_NAMED_ELEMENT(TrafficController)
};

struct ProfileControllerForeign {
    Q_GADGET
    QML_FOREIGN(quenzit::ProfileController)
    QML_NAMED_ELEMENT(ProfileController)
};

// Registered although QML cannot create it, so that the dialog can use the type by name.
struct GiftCardControllerForeign {
    Q_GADGET
    QML_FOREIGN(quenzit::GiftCardController)
    QML_NAMED_ELEMENT(GiftCardController)
    QML_UNCREATABLE("made by the user centre for one dialog")
};

struct ResetTrafficSheetControllerForeign {
    Q_GADGET
    QML_FOREIGN(quenzit::ResetTrafficSheetController)
    QML_NAMED_ELEMENT(ResetTrafficSheetController)
    QML_UNCREATABLE("made by the user centre for one reset order")
};

} // namespace quenzit
