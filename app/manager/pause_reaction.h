#pragma once

#include "common/time/debouncer.h"
#include "state/stream.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace quenzit {

// The on-demand pause: when the pause flag changes while the proxy runs, the kernel's listener is
// stopped (paused) or started again 600 ms after the last change, and the IP check runs again.
// The system proxy follows on its own through the proxy state. Hosted by the lifecycle manager.
class PauseReaction {
public:
    struct Collaborators {
        // Each change of the pause flag (suspendProvider), without a first value.
        Stream<bool> suspendChanges;
        // Whether the proxy runs now (isStartProvider).
        std::function<bool()> isStart;
        Debouncer& debouncer;
        std::function<QCoro::Task<bool>()> startListener;
        std::function<QCoro::Task<bool>()> stopListener;
        // Raises the IP-check counter (checkIpNumProvider) by one.
        std::function<void()> addCheckIpNum;
    };

    explicit PauseReaction(Collaborators collaborators);
    ~PauseReaction();
    PauseReaction(const PauseReaction&) = delete;
    PauseReaction& operator=(const PauseReaction&) = delete;

private:
    struct Shared;
    static QCoro::Task<> act(std::shared_ptr<Shared> shared, bool suspended);

    std::shared_ptr<Shared> shared_;
    StreamSubscription subscription_;
};

} // namespace quenzit
