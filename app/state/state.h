#pragma once

// The reactive state container.
//
// Holders are declared once, as process-wide constants named after their state:
//
//   class Logs : public AutoDisposeNotifierMixin<Shared<FixedList<Log>>> {
//   public:
//       Shared<FixedList<Log>> build() override { return {}; }
//       void add(const Log& log) { if (mounted()) setState(state().with([&](auto& l) { l.add(log); })); }
//   };
//   inline const NotifierProvider<Logs> logsProvider{"logsProvider", Lifetime::keepAlive};
//   inline const Provider<ViewMode> viewModeProvider{"viewModeProvider", Lifetime::keepAlive,
//       [](Ref& ref) { return modeFor(ref.watch(viewWidthProvider)); }};
//   inline const NotifierFamily<Query, QueryTag> queryProvider{"queryProvider", Lifetime::autoDispose};
//
// The container is made once with the seeds (logsProvider.overrideWithValue(...)); screens and
// controllers read, listen, select and reach notifiers through it, on the UI thread only.
#include "state/async_notifier.h"
#include "state/async_value.h"
#include "state/holders.h"
#include "state/notifier.h"
#include "state/provider_container.h"
#include "state/shared.h"
#include "state/stream_controller.h"
