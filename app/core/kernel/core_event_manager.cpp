#include "core/kernel/core_event_manager.h"

#include "common/diagnostics/diagnostic_redaction.h"

#include <algorithm>

namespace quenzit {

CoreEventManager::CoreEventManager(TimerSource& timers, CoreLogSink log, const Clock& clock)
    : timers_(timers)
    , log_(std::move(log))
    , clock_(clock)
{ }

CoreEventManager& CoreEventManager::instance()
{
    static CoreEventManager manager(qtTimerSource(), consoleCoreLog());
    return manager;
}

void CoreEventManager::sendEvent(CoreEvent event)
{
    queue_.push_back(std::move(event));
    // One turn of the event loop delivers a burst (the kernel sends thousands of request and log
    // events a second), not a turn per event.
    if (std::exchange(deliveryPosted_, true))
        return;
    std::weak_ptr<int> alive = alive_;
    timers_.runAfter(std::chrono::milliseconds(0), [this, alive] {
        if (!alive.expired())
            deliverQueued();
    });
}

void CoreEventManager::addListener(CoreEventListener* listener)
{
    listeners_.push_back(listener);
}

void CoreEventManager::removeListener(CoreEventListener* listener)
{
    if (auto it = std::find(listeners_.begin(), listeners_.end(), listener); it != listeners_.end())
        listeners_.erase(it);
}

void CoreEventManager::deliverQueued()
{
    deliveryPosted_ = false;
    // The events sent until now, in order; one sent while these are delivered gets a turn of its
    // own. A listener may end this manager: nothing of it is touched after that.
    std::deque<CoreEvent> due = std::exchange(queue_, {});
    const std::weak_ptr<int> alive = alive_;
    for (const CoreEvent& event : due) {
        if (alive.expired())
            return;
        deliverToListeners(event);
    }
}

void CoreEventManager::deliverToListeners(const CoreEvent& event)
{
    // A listener may add or remove listeners while being called.
    const auto listeners = listeners_;
    for (CoreEventListener* listener : listeners) {
        if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
            continue;
        try {
            deliver(event, *listener);
        } catch (const std::exception& error) {
            log_(LogLevel::error,
                "Failed to handle kernel event " + std::string(enumName(event.type)) + ": "
                    + DiagnosticRedaction::cutUtf8Body(error.what()));
        }
    }
}

void CoreEventManager::deliver(const CoreEvent& event, CoreEventListener& listener)
{
    switch (event.type) {
    case CoreEventType::log:
        listener.onLog(Log::fromJson(event.data, "log", clock_));
        return;
    case CoreEventType::delay:
        listener.onDelay(Delay::fromJson(event.data));
        return;
    case CoreEventType::request:
        listener.onRequest(TrackerInfo::fromJson(event.data));
        return;
    case CoreEventType::loaded:
        listener.onLoaded(readJsonText(event.data, "loaded"));
        return;
    case CoreEventType::crash:
        listener.onCrash(event.data.is_string() ? event.data.get<std::string>() : event.data.dump());
        return;
    }
}

} // namespace quenzit
