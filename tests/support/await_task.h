#pragma once

#include "common/time/await_blocking.h"

namespace quenzit::testkit {

// Runs the event loop until `task` finishes and returns its value or rethrows its error.
template <class T> T awaitTask(QCoro::Task<T>&& task)
{
    return awaitBlocking(std::move(task));
}

} // namespace quenzit::testkit
