#include "window_ext_stand_in.h"
#include "shell_stand_ins.h"

namespace quenzit::shell {
namespace {

using quenzit::channel::EncodableMap;
using quenzit::channel::EncodableValue;
using quenzit::channel::MethodCall;
using quenzit::channel::MethodChannel;
using quenzit::channel::MethodResult;
using quenzit::channel::PluginRegistrar;

} // namespace

WindowExtStandIn* WindowExtStandIn::RegisterWithRegistrar(
    PluginRegistrar& registrar, std::shared_ptr<ShellControlSource> control)
{
    auto plugin = std::make_unique<WindowExtStandIn>(std::move(control));
    plugin->channel_ = std::make_unique<MethodChannel>(registrar.messenger(), kChannelName);
    plugin->channel_->setMethodCallHandler(
        [raw = plugin.get()](const MethodCall& call, std::unique_ptr<MethodResult> result) {
            raw->HandleMethodCall(call, std::move(result));
        });
    WindowExtStandIn* raw = plugin.get();
    registrar.addPlugin(std::move(plugin));
    return raw;
}

WindowExtStandIn::WindowExtStandIn(std::shared_ptr<ShellControlSource> control)
    : control_(std::move(control))
    , poll_(std::make_unique<QTimer>())
{
    // Entries already listed when the plug-in starts count as new: a test may write them first.
    QObject::connect(poll_.get(), &QTimer::timeout, [this] { sendPending(); });
    poll_->start(kPollMs);
}

WindowExtStandIn::~WindowExtStandIn() = default;

void WindowExtStandIn::HandleMethodCall(const MethodCall& call, std::unique_ptr<MethodResult> result)
{
    const ShellControl control = control_->current();
    nlohmann::json entry {{"piece", "window_ext"}, {"method", call.method}};
    if (call.method != "setWindowCornerPreference") {
        appendShellLog(control, entry);
        result->notImplemented();
        return;
    }
    const auto* map = call.arguments.getIf<EncodableMap>();
    const EncodableValue* round = nullptr;
    if (map) {
        if (auto it = map->find(EncodableValue("round")); it != map->end())
            round = &it->second;
    }
    if (!round || !round->getIf<bool>()) {
        appendShellLog(control, entry);
        result->error("INVALID_ARGUMENTS", "setWindowCornerPreference needs a Boolean round");
        return;
    }
    entry["round"] = *round->getIf<bool>();
    appendShellLog(control, entry);
    result->success();
}

void WindowExtStandIn::sendPending()
{
    if (!channel_)
        return;
    const ShellControl control = control_->current();
    while (sent_ < control.windowExtSend.size()) {
        const std::string method = control.windowExtSend[sent_++];
        appendShellLog(control, {{"piece", "window_ext"}, {"sent", method}});
        channel_->invokeMethod(method);
    }
}

void registerWindowExtStandIn(QzRegistrar* registrar)
{
    PluginRegistrar cppRegistrar(registrar);
    WindowExtStandIn::RegisterWithRegistrar(cppRegistrar, std::make_shared<ShellControlSource>());
}

} // namespace quenzit::shell
