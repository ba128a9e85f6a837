#pragma once

#include <QThreadPool>

#include <memory>
#include <utility>

namespace quenzit {

// Lets go of a value on a pool thread. Freeing a large structure of many small allocations (a
// list of thousands of records) would otherwise cost the UI thread a good part of a frame. The
// value must no longer be shared with the calling thread except through thread-safe counts.
template <class T> void releaseOnWorker(T&& value)
{
    // Held through a shared pointer so the task stays copyable whatever T is.
    auto held = std::make_shared<std::decay_t<T>>(std::forward<T>(value));
    QThreadPool::globalInstance()->start([held]() mutable { held.reset(); });
}

} // namespace quenzit
