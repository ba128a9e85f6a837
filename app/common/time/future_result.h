#pragma once

#include <QFuture>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

namespace quenzit {

// The result of a worker's future, moved out once it is there. Awaiting a QFuture directly hands
// out a copy of its result (the future keeps its own), which for a decoded kernel reply of
// megabytes is a copy made on the awaiting thread, the UI thread. The future must have been
// started and must not be cancelled; a result the worker threw instead is thrown here.
template <typename T> QCoro::Task<T> takeFutureResult(QFuture<T> future)
{
    co_await qCoro(QFuture<void>(future)).waitForFinished();
    co_return future.takeResult();
}

} // namespace quenzit
