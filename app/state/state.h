#pragma once

// The reactive state container: holders, families, notifiers, scopes and selections.
#include "state/async_notifier.h"
#include "state/async_value.h"
#include "state/holders.h"
#include "state/notifier.h"
#include "state/provider_container.h"
#include "state/shared.h"
#include "state/stream_controller.h"
