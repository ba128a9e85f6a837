#pragma once

#include "core/actions/action_hooks.h"
#include "core/actions/profiles_action.h"
#include "core/actions/store_action.h"

#include <QCoro/QCoroTask>

namespace quenzit {

// The start toggle, the mode cycle, the traffic sampling and the update check at start-up (the
// run time is the run's, SetupAction's). Obtained by reading the notifier of commonActionProvider.
class CommonAction : public ActionNotifier {
public:
    // Starts when stopped, stops when started (any phase of a run but stopped), without waiting.
    void updateStart();
    // The next outbound mode in the cycle rule, global, direct; the kernel learns of it through
    // the live update.
    void updateMode();
    // One per-second sample and the totals; no reply counts as zero.
    QCoro::Task<> updateTraffic();
    // The account module's update check when the setting asks for it.
    QCoro::Task<> autoCheckUpdate();
};
inline const NotifierProvider<CommonAction> commonActionProvider {
    "commonActionProvider", Lifetime::keepAlive};

} // namespace quenzit
