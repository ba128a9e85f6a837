#pragma once

#include "common/time/timer_source.h"
#include "models/runtime/common_message.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenzit {

// The status manager's state: raised messages wait in a queue and are shown one at a time, each
// for its duration, in raising order. The visible list holds at most one message.
class StatusManagerState {
public:
    using Changed = std::function<void()>;
    using LogLine = std::function<void(const std::string& line)>;

    // How many messages wait behind the one showing, whether the window is seen or not: a few, so
    // that the last things told are read in their order (a failure and the one before it), and the
    // newest shows at most 9 s after it is raised (the one showing and two older ones, 3 s each).
    // Every error line of the kernel is a message: a thousand in ten seconds, all waiting, would
    // show the last some fifty minutes later and hold each meanwhile. What is dropped unseen is
    // still in the app log.
    static constexpr std::size_t kWaitingMessages = 3;

    // Without a log, "message: ..." lines go to the app log.
    explicit StatusManagerState(TimerSource& timers, LogLine log = {});
    ~StatusManagerState();
    StatusManagerState(const StatusManagerState&) = delete;
    StatusManagerState& operator=(const StatusManagerState&) = delete;

    // Called after every change of the visible list.
    void setOnChanged(Changed changed) { m_changed = std::move(changed); }

    // Queues a message of 3 s with a fresh id and returns at once. Only the newest kWaitingMessages
    // wait, in raising order; a text raised again while it waits moves to the back, once.
    void message(const std::string& text, std::optional<MessageActionState> actionState = std::nullopt);
    // Drops a message, waiting or visible.
    void cancelMessage(const std::string& id);
    // The action button: the message goes first, then the callback runs.
    void pressAction(const std::string& id);
    // While nobody can see the window (hidden to the tray, minimised), messages wait rather than
    // pass unseen: the one showing goes back to the front of the queue, whole, and the queue moves
    // again once the window is seen. Only the newest kWaitingMessages wait, so the latest shows
    // within seconds of the window being seen again, not after minutes of stale ones.
    void setHeld(bool held);
    bool isHeld() const { return m_held; }

    const std::vector<CommonMessage>& visibleMessages() const { return m_visible; }
    std::size_t waitingCount() const { return m_queue.size(); }
    bool isShowing() const { return m_showing; }

    // Unmounting: every timer is cancelled; queue, timers and visible list are emptied.
    void clear();

private:
    void processQueue();
    void removeMessage(const std::string& messageId);
    void publish(std::vector<CommonMessage> visible);
    // Drops the oldest waiting messages beyond kWaitingMessages.
    void keepNewestWaiting();

    TimerSource& m_timers;
    LogLine m_log;
    Changed m_changed;
    std::vector<CommonMessage> m_visible;
    std::deque<CommonMessage> m_queue;
    std::map<std::string, std::unique_ptr<Timer>> m_timersById;
    bool m_showing = false;
    bool m_held = false;
};

} // namespace quenzit
