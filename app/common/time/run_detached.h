#pragma once

#include <QCoro/QCoroTask>

#include <utility>

namespace quenzit {

// The one way to let a task run on without waiting for it. The task is already running (a
// coroutine starts when called); a dropped task would lose whatever escapes it without a word,
// so what escapes goes to reportUncaughtError, which the app points at its log and the
// diagnostic log.
void runDetached(QCoro::Task<> task);

// The same for a task with a result nobody wants.
template <typename T> void runDetached(QCoro::Task<T> task)
{
    runDetached(
        [](QCoro::Task<T> running) -> QCoro::Task<> { co_await std::move(running); }(std::move(task)));
}

} // namespace quenzit
