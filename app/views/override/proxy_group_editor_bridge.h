/*
 * Registers controllers of the core with QML through foreign gadgets, so the core headers need no
 * QML macros of their own.
 */
#pragma once

#include "core/override/proxy_group_editor.h"
#include "core/override/proxy_group_list_controller.h"

#include <QtQml/qqml.h>

namespace quenzit {

// Known to QML as a type but without a name to create it by.
struct ProfileBoundControllerForeign {
    Q_GADGET
    QML_FOREIGN(quenzit::ProfileBoundController)
    QML_ANONYMOUS
};

struct ProxyGroupListControllerForeign {
    Q_GADGET
    QML_FOREIGN(quenzit::ProxyGroupListController)
    QML_NAMED_ELEMENT(ProxyGroupListController)
};

struct ProxyGroupEditControllerForeign {
    Q_GADGET
    QML_FOREIGN(quenzit::ProxyGroupEditController)
    QML_NAMED_ELEMENT(ProxyGroupEditController)
};

} // namespace quenzit
