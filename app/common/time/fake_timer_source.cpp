/*
 * Keeps started timers as entries of a shared map keyed by rising ids. A handle holds just a weak
 * pointer to that map and its id, so cancelling means erasing the entry, and a handle that
 * outlives the source does nothing. advance() picks the earliest due entry, moves the clock to it
 * and runs its callback until nothing more is due by the target.
 */
#include "common/time/fake_timer_source.h"

#include <algorithm>

namespace quenzit {

namespace {

class FakeTimer final : public Timer {
public:
    FakeTimer(std::weak_ptr<FakeTimerSource::Queue> queue, std::uint64_t id)
        : queue_(std::move(queue))
        , id_(id)
    { }
    ~FakeTimer() override { cancel(); }

    void cancel() override
    {
        if (auto queue = queue_.lock())
            queue->erase(id_);
    }

    bool isActive() const override
    {
        auto queue = queue_.lock();
        return queue && queue->count(id_) > 0;
    }

private:
    std::weak_ptr<FakeTimerSource::Queue> queue_;
    std::uint64_t id_;
};

} // namespace

FakeTimerSource::FakeTimerSource(FakeClock& clock)
    : clock_(clock)
    , queue_(std::make_shared<Queue>())
{ }

FakeTimerSource::~FakeTimerSource() = default;

std::unique_ptr<Timer> FakeTimerSource::start(std::chrono::milliseconds delay,
    std::chrono::milliseconds interval, std::function<void()> callback, bool withHandle)
{
    const auto id = nextId_++;
    // Due times are monotonic, so setting the wall time leaves them alone; a negative delay counts
    // as zero.
    const auto due = clock_.monotonicNow() + std::max(delay, std::chrono::milliseconds(0));
    queue_->emplace(id, Entry {due, interval, std::move(callback)});
    if (!withHandle)
        return nullptr;
    return std::make_unique<FakeTimer>(queue_, id);
}

std::unique_ptr<Timer> FakeTimerSource::startSingleShot(
    std::chrono::milliseconds delay, std::function<void()> callback)
{
    return start(delay, std::chrono::milliseconds(0), std::move(callback), true);
}

std::unique_ptr<Timer> FakeTimerSource::startPeriodic(
    std::chrono::milliseconds interval, std::function<void()> callback)
{
    // A zero interval would fire for ever within one advance().
    const auto step = std::max(interval, std::chrono::milliseconds(1));
    return start(step, step, std::move(callback), true);
}

void FakeTimerSource::runAfter(std::chrono::milliseconds delay, std::function<void()> callback)
{
    start(delay, std::chrono::milliseconds(0), std::move(callback), false);
}

void FakeTimerSource::advance(std::chrono::milliseconds by)
{
    // Fixed once, so callbacks that start timers cannot push the end further out.
    const auto target = clock_.monotonicNow() + std::max(by, std::chrono::milliseconds(0));
    auto queue = queue_;
    for (;;) {
        auto next = queue->end();
        // Searched afresh each round, because a callback may add or cancel entries. The strict
        // comparison leaves the lower id first when due times tie.
        for (auto it = queue->begin(); it != queue->end(); ++it) {
            if (it->second.due <= target && (next == queue->end() || it->second.due < next->second.due))
                next = it;
        }
        if (next == queue->end())
            break;
        clock_.advance(next->second.due - clock_.monotonicNow());
        // A copy, since the entry may be erased before or during the call.
        auto callback = next->second.callback;
        // The next due time counts from the last one: a 100 ms timer under advance(250) fires at
        // 100 and 200, then waits for 300.
        if (next->second.interval.count() > 0)
            next->second.due += next->second.interval;
        else
            queue->erase(next);
        callback();
    }
    clock_.advance(target - clock_.monotonicNow());
}

std::size_t FakeTimerSource::pendingCount() const
{
    return queue_->size();
}

std::chrono::milliseconds FakeTimerSource::nextDueIn() const
{
    if (queue_->empty())
        return std::chrono::milliseconds(-1);
    auto due = queue_->begin()->second.due;
    for (const auto& [id, entry] : *queue_)
        due = std::min(due, entry.due);
    return std::chrono::duration_cast<std::chrono::milliseconds>(due - clock_.monotonicNow());
}

} // namespace quenzit
