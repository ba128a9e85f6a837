#pragma once

#include "accel/gate/accel_gate_controller.h"

#include <QtQml/qqml.h>

namespace quenzit {

// The account gate's controller, made by the gate view on the installed account module.
struct AccelGateControllerForeign {
    Q_GADGET
    QML_FOREIGN(quenzit::AccelGateController)
    QML_NAMED_ELEMENT(AccelGateController)
};

} // namespace quenzit
