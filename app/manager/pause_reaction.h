#pragma once

#include "common/time/debouncer.h"
#include "state/stream.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace quenzit {

class ProviderContainer;

// The on-demand pause: when the pause flag changes while a start is connected, the kernel's
// listener is stopped (paused) or started again 600 ms after the last change, and the IP check
// runs again. A start still under way is left alone (its own start makes the listener match the
// pause when it connects), and so is one that is no longer connected when the delay has passed:
// nothing the pause starts outlives the connection. The system proxy follows on its own through
// the proxy state. Hosted by the lifecycle manager.
class PauseReaction {
public:
    struct Collaborators {
        // Each change of the pause flag (suspendProvider), without a first value.
        Stream<bool> suspendChanges;
        // Whether a start is connected now (isConnectedProvider).
        std::function<bool()> connected;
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

// The pause reaction as the application wires it over `state`: connected is
// isConnectedProvider, the listener calls go to the container's kernel, and the IP check is the
// container's counter.
std::unique_ptr<PauseReaction> statePauseReaction(
    ProviderContainer& state, Debouncer& debouncer, Stream<bool> suspendChanges);

} // namespace quenzit
