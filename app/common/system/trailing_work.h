#pragma once

#include <QThreadPool>

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace quenzit {

// Work that trails a producer: items are given one by one and a pool thread works through them
// in order as they come, while the producer goes on. finish() takes over what the pool thread has
// not reached, after the item it holds: the producer never waits for a thread the pool has not
// got free, and a busy pool costs it no more than doing the work itself afterwards.
// A ThreadScope lives on the pool thread while the task runs (CryptoThreadScope for OpenSSL's
// per-thread state, say).
struct NoThreadScope { };

template <class Item, class ThreadScope = NoThreadScope> class TrailingWork {
public:
    // `work` runs on the pool thread, or on the producer's after finish(), never on both at once.
    // The application's shared pool when none is given.
    explicit TrailingWork(std::function<void(Item&)> work, QThreadPool* pool = nullptr)
        : shared_(std::make_shared<Shared>(std::move(work)))
        , pool_(pool ? pool : QThreadPool::globalInstance())
    { }

    // Without finish(): the pool thread lets go of its item before the producer's data goes.
    ~TrailingWork()
    {
        if (finished_)
            return;
        std::unique_lock lock(shared_->mutex);
        shared_->close(lock);
    }

    TrailingWork(const TrailingWork&) = delete;
    TrailingWork& operator=(const TrailingWork&) = delete;

    void give(Item item)
    {
        if (finished_)
            return;
        bool wake = false;
        {
            const std::lock_guard lock(shared_->mutex);
            shared_->items.push_back(std::move(item));
            wake = shared_->idle;
        }
        if (wake)
            shared_->changed.notify_all();
        if (!started_) {
            started_ = true;
            // Holds the shared state: the task may start only after this object is gone, and
            // then finds the work taken over.
            pool_->start([shared = shared_] { shared->run(); });
        }
    }

    // Returns with every item done; rethrows what the work threw.
    void finish()
    {
        if (finished_)
            return;
        finished_ = true;
        std::vector<Item> rest;
        {
            std::unique_lock lock(shared_->mutex);
            shared_->close(lock);
            if (shared_->failure)
                std::rethrow_exception(shared_->failure);
            for (std::size_t i = shared_->taken; i < shared_->items.size(); ++i)
                rest.push_back(std::move(shared_->items[i]));
        }
        for (Item& item : rest)
            shared_->work(item);
    }

private:
    struct Shared {
        explicit Shared(std::function<void(Item&)> job)
            : work(std::move(job))
        { }

        void run()
        {
            [[maybe_unused]] const ThreadScope scope;
            std::unique_lock lock(mutex);
            while (!closed && !failure) {
                if (taken == items.size()) {
                    idle = true;
                    changed.wait(lock);
                    idle = false;
                    continue;
                }
                Item next = std::move(items[taken++]);
                inHand = true;
                lock.unlock();
                std::exception_ptr failed;
                try {
                    work(next);
                } catch (...) {
                    failed = std::current_exception();
                }
                lock.lock();
                inHand = false;
                failure = failed;
                if (closed)
                    changed.notify_all();
            }
        }

        // Stops the pool thread taking items and waits for the one it holds.
        void close(std::unique_lock<std::mutex>& lock)
        {
            closed = true;
            changed.notify_all();
            changed.wait(lock, [this] { return !inHand; });
        }

        std::function<void(Item&)> work;
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<Item> items;
        // Items the pool thread has taken.
        std::size_t taken = 0;
        // The pool thread works on an item outside the lock.
        bool inHand = false;
        // The pool thread waits for an item: only then does a new one need a wake-up call.
        bool idle = false;
        // finish() has taken over, or the producer is gone: the pool thread takes no more.
        bool closed = false;
        std::exception_ptr failure;
    };

    std::shared_ptr<Shared> shared_;
    QThreadPool* pool_;
    bool started_ = false;
    bool finished_ = false;
};

} // namespace quenzit
