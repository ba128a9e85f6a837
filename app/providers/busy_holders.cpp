/*
 * Turns the flag on at once, and delays turning it off until `kMinimumShown` has passed since the
 * latest start, with a one-shot timer that a new start or the unmount drops.
 */
#include "providers/busy_holders.h"

#include "providers/state_services.h"

#include <algorithm>

namespace quenzit {

void Loading::start()
{
    m_pendingStop.reset();
    m_startedAt = ref().read(stateServicesProvider).clock->monotonicNow();
    ++m_starts;
    setState(true);
}

void Loading::stop()
{
    if (m_startedAt) {
        const StateServices services = ref().read(stateServicesProvider);
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
            services.clock->monotonicNow() - *m_startedAt);
        if (elapsed < kMinimumShown) {
            // Stopped 300 ms after the start, the timer waits 700 ms; a negative elapsed time
            // counts as zero, so the wait never exceeds the minimum.
            const auto wait = kMinimumShown - std::max(elapsed, std::chrono::milliseconds(0));
            m_pendingStop = services.timers->startSingleShot(wait, [this, starts = m_starts] {
                // A start in between keeps the flag on.
                if (starts == m_starts) {
                    setState(false);
                }
            });
            return;
        }
    }
    setState(false);
}

} // namespace quenzit
