/*
 * Shows raised messages one at a time, each until its timer fires. A message enters the queue,
 * which is trimmed to the newest few, and processQueue moves the front one to the visible list and
 * starts its timer; the timer's removal publishes the shorter list and calls processQueue again.
 * Holding stops this cycle and puts the visible message back in the queue, and releasing restarts
 * it.
 */
#include "manager/status_messages.h"

#include "common/log/common_print.h"

#include <QUuid>

#include <algorithm>
#include <iterator>
#include <utility>

namespace quenzit {

StatusManagerState::StatusManagerState(TimerSource& timers, LogLine log)
    : m_timers(timers)
    , m_log(std::move(log))
{
    if (!m_log) {
        m_log = [](const std::string& line) { commonPrint().log(line); };
    }
}

StatusManagerState::~StatusManagerState()
{
    // Dropped first, so that clearing the visible list does not call out from an object being
    // destroyed.
    m_changed = nullptr;
    clear();
}

void StatusManagerState::message(const std::string& text, std::optional<MessageActionState> actionState)
{
    CommonMessage message;
    message.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    message.text = text;
    message.duration = std::chrono::milliseconds(3000);
    message.actionState = std::move(actionState);
    m_log("message: " + text);
    // The same text raised again is the newest news, once.
    std::erase_if(m_queue, [&text](const CommonMessage& each) { return each.text == text; });
    m_queue.push_back(std::move(message));
    keepNewestWaiting();
    processQueue();
}

void StatusManagerState::keepNewestWaiting()
{
    // With a, b and c waiting, raising d drops a and leaves b, c, d.
    while (m_queue.size() > kWaitingMessages)
        m_queue.pop_front();
}

void StatusManagerState::processQueue()
{
    if (m_held || m_showing || m_queue.empty()) {
        return;
    }
    m_showing = true;
    CommonMessage next = std::move(m_queue.front());
    m_queue.pop_front();
    // Copied before the message is moved into the visible list, since the timer needs the id
    // afterwards.
    const std::string id = next.id;
    const auto duration = next.duration;
    std::vector<CommonMessage> visible = m_visible;
    visible.push_back(std::move(next));
    publish(std::move(visible));
    m_timersById[id] = m_timers.startSingleShot(duration, [this, id] { removeMessage(id); });
}

void StatusManagerState::removeMessage(const std::string& messageId)
{
    // The id may live in the timer being dropped here.
    const std::string id = messageId;
    if (auto found = m_timersById.find(id); found != m_timersById.end()) {
        found->second->cancel();
        m_timersById.erase(found);
    }
    std::vector<CommonMessage> visible;
    std::copy_if(m_visible.begin(), m_visible.end(), std::back_inserter(visible),
        [&id](const CommonMessage& each) { return each.id != id; });
    publish(std::move(visible));
    // Still true during the publish above, so a message raised from the change callback only
    // queues, and the call below picks it up.
    m_showing = false;
    processQueue();
}

void StatusManagerState::cancelMessage(const std::string& id)
{
    std::erase_if(m_queue, [&id](const CommonMessage& each) { return each.id == id; });
    // Only a message that is showing has a timer; a waiting one is gone with the erase above.
    if (m_timersById.contains(id)) {
        removeMessage(id);
    }
}

void StatusManagerState::pressAction(const std::string& id)
{
    // Shares ownership of the callback, which would otherwise go with the message before it can
    // run.
    std::shared_ptr<const std::function<void()>> callback;
    for (const CommonMessage& each : m_visible) {
        if (each.id == id && each.actionState) {
            callback = each.actionState->onPressed;
        }
    }
    cancelMessage(id);
    if (callback && *callback) {
        (*callback)();
    }
}

void StatusManagerState::setHeld(bool held)
{
    if (held == m_held)
        return;
    m_held = held;
    if (!held) {
        processQueue();
        return;
    }
    // The message showing may not have been read: it waits first in line, and shows whole later.
    std::vector<CommonMessage> showing = std::exchange(m_visible, {});
    for (auto& [id, timer] : m_timersById)
        timer->cancel();
    // The elapsed time is forgotten with the timer: when shown again, the message gets a new one
    // for its full duration.
    m_timersById.clear();
    m_showing = false;
    for (auto it = showing.rbegin(); it != showing.rend(); ++it)
        m_queue.push_front(std::move(*it));
    // The returned message is now the oldest, so if three others were already waiting it is the
    // one dropped.
    keepNewestWaiting();
    // Moving the messages out left the vector's size unchanged, so this still tells whether one
    // was showing.
    if (!showing.empty())
        publish({});
}

void StatusManagerState::publish(std::vector<CommonMessage> visible)
{
    m_visible = std::move(visible);
    if (m_changed) {
        m_changed();
    }
}

void StatusManagerState::clear()
{
    for (auto& [id, timer] : m_timersById) {
        timer->cancel();
    }
    m_timersById.clear();
    m_queue.clear();
    m_showing = false;
    if (!m_visible.empty()) {
        publish({});
    }
}

} // namespace quenzit
