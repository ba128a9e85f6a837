#pragma once

#include "common/time/timer_source.h"
#include "models/screens/tracker_infos_state.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quenzit {

class CoreController;

// What the connections page asks of the kernel.
class ConnectionsKernel {
public:
    virtual ~ConnectionsKernel() = default;
    // The tracked connections; empty when the kernel gives no reply.
    virtual QCoro::Task<std::vector<TrackerInfo>> getConnections() = 0;
    virtual QCoro::Task<> closeConnection(std::string id) = 0;
    virtual QCoro::Task<> closeConnections() = 0;
};

// The app's kernel.
class CoreConnectionsKernel final : public ConnectionsKernel {
public:
    explicit CoreConnectionsKernel(CoreController& core)
        : core_(core)
    { }
    QCoro::Task<std::vector<TrackerInfo>> getConnections() override;
    QCoro::Task<> closeConnection(std::string id) override;
    QCoro::Task<> closeConnections() override;

private:
    CoreController& core_;
};

// Runs a callback right after the next frame has been drawn.
using AfterFrame = std::function<void(std::function<void()>)>;

// The connections page's state: the kernel's list refreshed about once a second while the page
// exists (a request goes out after a frame, the next one 1 s after its answer, never two at a
// time), the search text and keywords, closing one or all connections. The controller is the
// page: destroying it stops the loop; an answer still on its way is then dropped.
class ConnectionsController {
public:
    static constexpr std::chrono::milliseconds kRefreshPause {1000};

    ConnectionsController(ConnectionsKernel& kernel, TimerSource& timers, AfterFrame afterFrame);
    ~ConnectionsController();
    ConnectionsController(const ConnectionsController&) = delete;
    ConnectionsController& operator=(const ConnectionsController&) = delete;

    const TrackerInfosState& state() const { return state_; }
    // Told after each change of the state by value.
    void setOnChanged(std::function<void()> onChanged) { onChanged_ = std::move(onChanged); }

    // Starts the periodic refresh.
    void start();
    void onSearch(std::string query);
    void onKeywordsUpdate(std::vector<std::string> keywords);

    // Fetches the list. An answer is stored only when its request went out after the one whose
    // answer is shown, so a slow periodic answer never brings back connections that a later
    // refresh (after closing them) already left out.
    QCoro::Task<> updateConnections();
    // Waits for the kernel to close the connection, then refreshes.
    QCoro::Task<> blockConnection(std::string id);
    // Asks the kernel to close everything without waiting for it, then refreshes.
    QCoro::Task<> clearAll();

    // Whether a periodic request is out (for tests and the benchmark).
    bool refreshing() const { return refreshing_; }

    // Work of the page on an answer before it is stored, such as shaping its rows away from the
    // UI thread: given the state the answer makes and the number of its request. The state is
    // left alone until the returned task ends.
    using PrepareAnswer = std::function<QCoro::Task<>(const TrackerInfosState& next, std::uint64_t request)>;
    void setPrepareAnswer(PrepareAnswer prepare) { prepare_ = std::move(prepare); }
    // The number of the request whose answer is stored; 0 before the first.
    std::uint64_t shownRequest() const { return shown_; }

private:
    void scheduleRefresh();
    QCoro::Task<> refreshStep();
    void setState(TrackerInfosState next);

    ConnectionsKernel& kernel_;
    TimerSource& timers_;
    AfterFrame afterFrame_;
    std::function<void()> onChanged_;
    PrepareAnswer prepare_;
    TrackerInfosState state_;
    std::unique_ptr<Timer> refreshTimer_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::uint64_t issued_ = 0;
    std::uint64_t shown_ = 0;
    bool refreshing_ = false;
};

} // namespace quenzit

namespace quenzit {

// A kernel held in memory: the gallery's fixture connections, the offline page, tests. Closing
// removes the connection and is remembered.
class MemoryConnectionsKernel final : public ConnectionsKernel {
public:
    explicit MemoryConnectionsKernel(std::vector<TrackerInfo> connections = {})
        : connections_(std::move(connections))
    { }
    QCoro::Task<std::vector<TrackerInfo>> getConnections() override;
    QCoro::Task<> closeConnection(std::string id) override;
    QCoro::Task<> closeConnections() override;

    void setConnections(std::vector<TrackerInfo> connections) { connections_ = std::move(connections); }
    const std::vector<std::string>& closed() const { return closed_; }
    int requests() const { return requests_; }

private:
    std::vector<TrackerInfo> connections_;
    std::vector<std::string> closed_;
    int requests_ = 0;
};

} // namespace quenzit
