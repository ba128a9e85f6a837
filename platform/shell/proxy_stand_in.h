// Stands in here for the maker's system-proxy plug-in on the method channel "proxy". It logs every
// call to the shell control's log, keeps "the system proxy" in a state file that outlives the
// process, and answers true, false, null, late or with a platform error as the control says.
#pragma once

#include "shell_control.h"

#include "quenzit/channel/method_call.h"
#include "quenzit/channel/method_result.h"
#include "quenzit/channel/plugin.h"
#include "quenzit/channel/plugin_registrar.h"

#include "quenzit/channel/method_channel.h"

#include <QObject>

#include <memory>

namespace quenzit::shell {

class ProxyStandIn : public quenzit::channel::Plugin {
public:
    static constexpr const char* kChannelName = "proxy";
    static constexpr const char* kErrorCode = "PROXY_ERROR";

    // Registers on the channel "proxy" of the registrar's messenger, steered by `control`.
    static void RegisterWithRegistrar(
        quenzit::channel::PluginRegistrar& registrar, std::shared_ptr<ShellControlSource> control);

    explicit ProxyStandIn(std::shared_ptr<ShellControlSource> control);
    ~ProxyStandIn() override;

    // Answers every call exactly once: at once, or after the control's delay (a late answer still
    // pending when the plug-in goes is dropped, which its channel answers as not implemented).
    void HandleMethodCall(
        const quenzit::channel::MethodCall& call, std::unique_ptr<quenzit::channel::MethodResult> result);

private:
    std::shared_ptr<ShellControlSource> control_;
    // Parent of the timers of late answers, so none outlives the plug-in.
    std::unique_ptr<QObject> timers_;
    std::unique_ptr<quenzit::channel::MethodChannel> channel_;
};

} // namespace quenzit::shell
