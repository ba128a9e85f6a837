#pragma once

#include "common/time/debouncer.h"
#include "state/stream.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace quenzit {

class ProviderContainer;

// The on-demand pause: when the pause flag changes under a connection, the run pauses at once
// (the system proxy is cleared before the listener stops), and 600 ms after the last change the
// kernel's listener follows the last state; a pause that ended is a connection again only once the
// kernel was told to listen. A start under way is left alone (its own start makes the listener
// match the pause when it connects), and so is one that is no longer a connection when the delay
// has passed. The run's phase moves only in SetupAction; this hosts the delay. Hosted by the
// lifecycle manager.
class PauseReaction {
public:
    struct Collaborators {
        // Each change of the pause flag (suspendProvider), without a first value.
        Stream<bool> suspendChanges;
        // Told of the change at once; answers whether the listener is to follow after the delay.
        std::function<bool(bool suspended)> changed;
        Debouncer& debouncer;
        // The listener follows the last change, after the delay.
        std::function<QCoro::Task<>(bool suspended)> settle;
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

// The pause reaction as the application wires it over `state`: the container's SetupAction moves
// the run and drives the listener.
std::unique_ptr<PauseReaction> statePauseReaction(
    ProviderContainer& state, Debouncer& debouncer, Stream<bool> suspendChanges);

} // namespace quenzit
