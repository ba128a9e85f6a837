/*
 * Links the app and the native window extras in both directions over one method channel. Incoming
 * calls land in handle(), which answers each with success and lets a single method travel on to
 * the listeners; corner requests go out with no result handler. Listeners are held as raw pointers
 * and not owned, so one must be removed before it is destroyed.
 */
#include "core/shell/window_ext_manager.h"

#include "common/system/method_call.h"

#include <algorithm>

namespace quenzit {

WindowExtManager::WindowExtManager(QzMessenger* messenger)
    : channel_(messenger, kChannelName)
{
    channel_.setMethodCallHandler(
        [this](const channel::MethodCall& call, std::unique_ptr<channel::MethodResult> result) {
            handle(call, std::move(result));
        });
}

WindowExtManager& WindowExtManager::instance()
{
    static WindowExtManager manager(appMessenger());
    return manager;
}

void WindowExtManager::addListener(WindowExtListener* listener)
{
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void WindowExtManager::removeListener(WindowExtListener* listener)
{
    std::erase(listeners_, listener);
}

void WindowExtManager::setWindowCornerPreference(bool round)
{
    channel::EncodableMap arguments {{channel::EncodableValue("round"), channel::EncodableValue(round)}};
    channel_.invokeMethod("setWindowCornerPreference", channel::EncodableValue(std::move(arguments)));
}

void WindowExtManager::handle(const channel::MethodCall& call, std::unique_ptr<channel::MethodResult> result)
{
    if (call.method != "shouldTerminate") {
        // "taskbarCreated" and anything unknown: answered, nothing else.
        result->success();
        return;
    }
    // Answered first, so the reply does not depend on what the listeners do.
    result->success();
    // A listener may leave while the others hear of it.
    const std::vector<WindowExtListener*> listeners = listeners_;
    for (WindowExtListener* listener : listeners) {
        // The copy keeps the iteration valid while callbacks change listeners_; this lookup skips
        // one that an earlier callback removed, whose pointer may already dangle.
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
            listener->onShouldTerminate();
    }
}

} // namespace quenzit
