// Stands in here for the maker's window-extras plug-in on the method channel "window_ext". It
// logs every call ("setWindowCornerPreference" with its "round") to the shell control's log and
// sends the app the messages the control lists under "windowExt"/"send", each once, in order,
// logging each as sent and then the app's answer.
#pragma once

#include "shell_control.h"

#include "quenzit/channel/method_call.h"
#include "quenzit/channel/method_channel.h"
#include "quenzit/channel/method_result.h"
#include "quenzit/channel/plugin.h"
#include "quenzit/channel/plugin_registrar.h"

#include <QPointer>
#include <QTimer>

#include <memory>

namespace quenzit::shell {

class WindowExtStandIn : public quenzit::channel::Plugin {
public:
    static constexpr const char* kChannelName = "window_ext";
    // How often the control is looked at for new messages to send.
    static constexpr int kPollMs = 100;

    // The plug-in, owned by the registrar.
    static WindowExtStandIn* RegisterWithRegistrar(
        quenzit::channel::PluginRegistrar& registrar, std::shared_ptr<ShellControlSource> control);

    explicit WindowExtStandIn(std::shared_ptr<ShellControlSource> control);
    ~WindowExtStandIn() override;

    void HandleMethodCall(
        const quenzit::channel::MethodCall& call, std::unique_ptr<quenzit::channel::MethodResult> result);
    // Sends the messages listed since the last look.
    void sendPending();
    // True while the control is being looked at for new messages.
    bool polling() const { return poll_ && poll_->isActive(); }

private:
    // The runner registers its plug-ins before the application object exists, and a timer only
    // runs on a thread with an event loop: the look starts with the application and ends with it.
    void startPolling();
    static void startWaitingPlugIns();

    std::shared_ptr<ShellControlSource> control_;
    std::unique_ptr<quenzit::channel::MethodChannel> channel_;
    QPointer<QTimer> poll_;
    std::size_t sent_ = 0;
};

} // namespace quenzit::shell
