/*
 * Keeps a page's connection list current and passes close commands to the kernel. start() begins a
 * loop: wait for a frame, ask for the list, store the answer, pause, repeat. Manual refreshes
 * share updateConnections with the loop, so answers can overlap and are ordered by request number.
 * State changes go through setState, which drops equal values. The controller's coroutines can
 * outlive it, so they check alive_ after a wait before they touch members.
 */
#include "manager/connections/connections_controller.h"

#include "common/collections/release_on_worker.h"
#include "common/time/run_detached.h"
#include "core/actions/action_hooks.h"
#include "core/kernel/core_controller.h"

#include <utility>

namespace quenzit {

namespace {

// Below this many records freeing them here costs less than handing them over.
constexpr std::size_t kConnectionsReleaseOnWorkerFrom = 256;

} // namespace

QCoro::Task<std::vector<TrackerInfo>> CoreConnectionsKernel::getConnections()
{
    co_return co_await core_.getConnections();
}

QCoro::Task<> CoreConnectionsKernel::closeConnection(std::string id)
{
    co_await core_.closeConnection(id);
}

QCoro::Task<> CoreConnectionsKernel::closeConnections()
{
    co_await core_.closeConnections();
}

ConnectionsController::ConnectionsController(
    ConnectionsKernel& kernel, TimerSource& timers, AfterFrame afterFrame)
    : kernel_(kernel)
    , timers_(timers)
    , afterFrame_(std::move(afterFrame))
{ }

// Suspended coroutines hold their own pointer to the flag and read false when they resume. It is a
// plain bool, so they must resume on the thread that destroys the controller.
ConnectionsController::~ConnectionsController()
{
    *alive_ = false;
}

void ConnectionsController::setState(TrackerInfosState next)
{
    if (next == state_)
        return;
    TrackerInfosState previous = std::exchange(state_, std::move(next));
    if (onChanged_)
        onChanged_();
    // Thousands of records each refresh: freed away from the UI thread.
    if (previous.trackerInfos.size() > kConnectionsReleaseOnWorkerFrom)
        releaseOnWorker(std::move(previous.trackerInfos));
}

void ConnectionsController::onSearch(std::string query)
{
    TrackerInfosState next = state_;
    next.query = std::move(query);
    setState(std::move(next));
}

void ConnectionsController::onKeywordsUpdate(std::vector<std::string> keywords)
{
    TrackerInfosState next = state_;
    next.keywords = std::move(keywords);
    setState(std::move(next));
}

QCoro::Task<> ConnectionsController::updateConnections()
{
    const std::shared_ptr<bool> alive = alive_;
    const std::uint64_t request = ++issued_;
    std::vector<TrackerInfo> connections = co_await kernel_.getConnections();
    // With requests 5 and 6 out, an answer to 6 sets shown_ to 6 and a later answer to 5 is
    // dropped; in the other order both are stored.
    if (!*alive || request < shown_)
        co_return;
    // Only the list is new: the old one is not copied.
    TrackerInfosState next;
    next.trackerInfos = std::move(connections);
    // Page-owned fields have to be listed here: next starts from defaults, so a field left out
    // would be reset by each stored answer.
    const auto takePageState = [this](TrackerInfosState& into) {
        into.keywords = state_.keywords;
        into.query = state_.query;
        into.autoScrollToEnd = state_.autoScrollToEnd;
    };
    takePageState(next);
    if (prepare_) {
        co_await prepare_(next, request);
        // A newer answer may have been stored during the preparation, or the page closed.
        if (!*alive || request < shown_)
            co_return;
        // The search may have changed meanwhile.
        takePageState(next);
    }
    shown_ = request;
    setState(std::move(next));
}

QCoro::Task<> ConnectionsController::blockConnection(std::string id)
{
    const std::shared_ptr<bool> alive = alive_;
    co_await kernel_.closeConnection(std::move(id));
    if (*alive)
        co_await updateConnections();
}

QCoro::Task<> ConnectionsController::clearAll()
{
    // QCoro tasks start eagerly, so closing has begun before the list is asked for.
    runDetached(kernel_.closeConnections());
    co_await updateConnections();
}

void ConnectionsController::start()
{
    scheduleRefresh();
}

void ConnectionsController::scheduleRefresh()
{
    std::weak_ptr<bool> alive = alive_;
    afterFrame_([this, alive] {
        const std::shared_ptr<bool> living = alive.lock();
        if (!living || !*living)
            return;
        runDetached(refreshStep());
    });
}

QCoro::Task<> ConnectionsController::refreshStep()
{
    const std::shared_ptr<bool> alive = alive_;
    refreshing_ = true;
    try {
        co_await updateConnections();
    } catch (...) {
        // A malformed report shows nothing new; polling goes on.
    }
    if (!*alive)
        co_return;
    refreshing_ = false;
    // The pause counts from the answer or the failure: an answer that takes 300 ms puts the next
    // request about 1300 ms after this one, plus the wait for a frame.
    refreshTimer_ = timers_.startSingleShot(kRefreshPause, [this] { scheduleRefresh(); });
}

} // namespace quenzit

namespace quenzit {

QCoro::Task<std::vector<TrackerInfo>> MemoryConnectionsKernel::getConnections()
{
    ++requests_;
    // A copy made here: QCoro's co_return moves from a non-const lvalue.
    co_return std::vector<TrackerInfo>(connections_);
}

QCoro::Task<> MemoryConnectionsKernel::closeConnection(std::string id)
{
    // Erased before id is moved from, since the predicate reads it by reference. An id that
    // matches nothing is still recorded as closed.
    std::erase_if(connections_, [&id](const TrackerInfo& info) { return info.id == id; });
    closed_.push_back(std::move(id));
    co_return;
}

QCoro::Task<> MemoryConnectionsKernel::closeConnections()
{
    for (const TrackerInfo& info : connections_)
        closed_.push_back(info.id);
    connections_.clear();
    co_return;
}

} // namespace quenzit
