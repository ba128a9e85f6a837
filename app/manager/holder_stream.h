#pragma once

#include "state/provider_container.h"
#include "state/stream.h"

#include <memory>

namespace quenzit {

// A holder's values as a stream, for the managers that take their inputs as streams: every change
// of the holder's value, and with `fireImmediately` first its current value at once. The
// subscription keeps an auto-dispose holder alive while it runs.
template <class H>
Stream<StateOf<H>> holderStream(ProviderContainer& container, const H& holder, bool fireImmediately)
{
    using T = StateOf<H>;
    return Stream<T>([&container, &holder, fireImmediately](
                         typename Stream<T>::OnData onData, typename Stream<T>::OnError) {
        auto subscription = std::make_shared<Subscription>(container.listen(
            holder, [onData](const T*, const T& next) { onData(next); }, fireImmediately));
        return StreamSubscription([subscription] { subscription->close(); });
    });
}

} // namespace quenzit
