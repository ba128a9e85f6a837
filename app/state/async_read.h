#pragma once

#include "state/provider_container.h"

#include <QFuture>
#include <QPromise>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <memory>

namespace quenzit {

// Waits for an asynchronous holder's first data or error: the data is returned, the error raised
// here. The wait keeps the holder alive; an auto-dispose holder goes once it ends, so the next
// wait computes it afresh.
template <class T, class H> QCoro::Task<T> readAsyncValue(ProviderContainer& container, H holder)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    auto settled = std::make_shared<bool>(false);
    Subscription subscription = container.listen(
        holder,
        [promise, settled](const AsyncValue<T>*, const AsyncValue<T>& next) {
            if (*settled || next.isLoading()) {
                return;
            }
            *settled = true;
            if (next.hasError()) {
                promise->setException(next.error());
            } else {
                promise->addResult(*next.valueOrNull());
            }
            promise->finish();
        },
        true);
    T value = co_await future;
    subscription.close();
    co_return value;
}

} // namespace quenzit
