#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

namespace quenzit::db {

// Optimistic writes: the caller has already published its change; when the write fails, the
// previous value goes back through `rollback` and the error travels on.
template <class T>
QCoro::Task<void> withRollback(QCoro::Task<void> action, std::function<void(T)> rollback, T previous)
{
    bool failed = false;
    try {
        co_await std::move(action);
    } catch (...) {
        failed = true;
        rollback(std::move(previous));
        throw;
    }
    (void)failed;
}

} // namespace quenzit::db
