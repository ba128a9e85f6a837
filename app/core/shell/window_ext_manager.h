#pragma once

#include "quenzit/channel.h"
#include "quenzit/channel/method_channel.h"

#include <vector>

namespace quenzit {

class WindowExtListener {
public:
    virtual ~WindowExtListener() = default;
    // The native side asks the process to end now.
    virtual void onShouldTerminate() = 0;
};

// The app side of the window-extras plug-in on the method channel "window_ext": asks for rounded
// or square window corners and passes "shouldTerminate" on to its listeners. "taskbarCreated"
// and any other incoming method change nothing.
class WindowExtManager {
public:
    static constexpr const char* kChannelName = "window_ext";

    explicit WindowExtManager(QzMessenger* messenger);
    WindowExtManager(const WindowExtManager&) = delete;
    WindowExtManager& operator=(const WindowExtManager&) = delete;

    // The process's one, on the app's messenger, created at first use.
    static WindowExtManager& instance();

    void addListener(WindowExtListener* listener);
    void removeListener(WindowExtListener* listener);

    // {"round": round}; the answer, failures included, is not looked at.
    void setWindowCornerPreference(bool round);

private:
    void handle(const channel::MethodCall& call, std::unique_ptr<channel::MethodResult> result);

    channel::MethodChannel channel_;
    std::vector<WindowExtListener*> listeners_;
};

} // namespace quenzit
