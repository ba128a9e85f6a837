#pragma once

#include "common/time/clock.h"
#include "common/time/timer_source.h"
#include "core/kernel/core_event_listener.h"
#include "core/kernel/core_log.h"
#include "models/kernel/core_event.h"

#include <deque>
#include <memory>
#include <vector>

namespace quenzit {

// Fans kernel events out to the listeners: after the sender has returned, in sending order,
// each listener in the order added (twice if added twice).
class CoreEventManager {
public:
    CoreEventManager(TimerSource& timers, CoreLogSink log, const Clock& clock = systemClock());

    // The app's one instance, on Qt timers.
    static CoreEventManager& instance();

    // Returns at once; delivery follows on the event loop.
    void sendEvent(CoreEvent event);
    void addListener(CoreEventListener* listener);
    // Removes one occurrence.
    void removeListener(CoreEventListener* listener);

private:
    void deliverQueued();
    void deliverToListeners(const CoreEvent& event);
    void deliver(const CoreEvent& event, CoreEventListener& listener);

    TimerSource& timers_;
    CoreLogSink log_;
    const Clock& clock_;
    std::vector<CoreEventListener*> listeners_;
    std::deque<CoreEvent> queue_;
    bool deliveryPosted_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace quenzit
