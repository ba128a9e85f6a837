#pragma once

#include "accel/views/invite_view/invite_controller.h"
#include "accel/views/tickets_view/tickets_controller.h"

#include <QtQml/qqml.h>

namespace quenzit {

// The invitations and tickets pages make their controllers on the installed account module (the
// gallery hands in its own); their dialogs get forms from the page's controller.
struct InviteControllerForeign {
    Q_GADGET
    QML_FOREIGN(quenzit::InviteController)
    QML_NAMED_ELEMENT(InviteController)
};

struct CommissionFormForeign {
    Q_GADGET
    QML_FOREIGN(quenzit::CommissionForm)
    QML_NAMED_ELEMENT(CommissionForm)
    QML_UNCREATABLE("made by the invitations page for one dialog")
};

struct TicketsControllerForeign {
    Q_GADGET
    QML_FOREIGN(quenzit::TicketsController)
    QML_NAMED_ELEMENT(TicketsController)
};

struct NewTicketFormForeign {
    Q_GADGET
    QML_FOREIGN(quenzit::NewTicketForm)
    QML_NAMED_ELEMENT(NewTicketForm)
    QML_UNCREATABLE("made by the tickets page for one dialog")
};

} // namespace quenzit
