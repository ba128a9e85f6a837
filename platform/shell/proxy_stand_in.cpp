/*
 * Answers the proxy plug-in's method calls as the shell control dictates, writing the resulting
 * proxy settings to a state file instead of changing the system. A call is logged first, then its
 * arguments are checked, and then it is settled at once or after the delay the control asks for.
 * Settling writes the state before it answers, so a caller that hears of success can already find
 * the new state in the file.
 */
#include "proxy_stand_in.h"
#include "shell_stand_ins.h"

#include "quenzit/channel/method_channel.h"

#include <QTimer>

#include <string>
#include <utility>
#include <vector>

namespace quenzit::shell {
namespace {

using quenzit::channel::EncodableList;
using quenzit::channel::EncodableMap;
using quenzit::channel::EncodableValue;
using quenzit::channel::MethodCall;
using quenzit::channel::MethodChannel;
using quenzit::channel::MethodResult;
using quenzit::channel::PluginRegistrar;

struct StartArguments {
    std::int64_t port = 0;
    std::vector<std::string> bypass;
};

// {"port": integer, "bypassDomain": list of texts}; none when anything else arrives.
std::optional<StartArguments> readStartArguments(const EncodableValue& arguments)
{
    const auto* map = arguments.getIf<EncodableMap>();
    if (!map)
        return std::nullopt;
    StartArguments result;
    const auto port = map->find(EncodableValue("port"));
    // A missing port and one that is not an integer are refused alike; the range is not checked
    // here.
    if (port == map->end() || !port->second.integer())
        return std::nullopt;
    result.port = *port->second.integer();
    const auto bypass = map->find(EncodableValue("bypassDomain"));
    // The key must be present, but an empty list is accepted and gives no bypass entries.
    if (bypass == map->end())
        return std::nullopt;
    const auto* list = bypass->second.getIf<EncodableList>();
    if (!list)
        return std::nullopt;
    for (const auto& entry : *list) {
        const auto* text = entry.getIf<std::string>();
        // One entry that is not text rejects the whole call; no partial list is returned.
        if (!text)
            return std::nullopt;
        result.bypass.push_back(*text);
    }
    return result;
}

// Carries out the call as told and answers it.
void settle(const ShellControl& control, const std::string& method,
    const std::optional<StartArguments>& start, const ProxyAnswer& answer, MethodResult& result)
{
    // Returns before the state is touched, so a call told to fail leaves the earlier settings in
    // the file.
    if (answer.kind == ProxyAnswer::Kind::error) {
        result.error(ProxyStandIn::kErrorCode, "the stand-in was told to fail " + method);
        return;
    }
    // A "no" also leaves the file alone; every remaining kind writes it, whichever answer follows.
    if (answer.kind != ProxyAnswer::Kind::no) {
        StandInSystemProxy state;
        if (start) {
            state.enabled = true;
            state.server = "127.0.0.1:" + std::to_string(start->port);
            state.bypass = start->bypass;
        }
        try {
            writeSystemProxyState(systemProxyStatePath(control), state);
        } catch (const std::exception& error) {
            result.error(ProxyStandIn::kErrorCode, error.what());
            // The failed write has already been answered, and returning here keeps the switch
            // below from answering a second time.
            return;
        }
    }
    switch (answer.kind) {
    case ProxyAnswer::Kind::yes:
        result.success(EncodableValue(true));
        break;
    case ProxyAnswer::Kind::no:
        result.success(EncodableValue(false));
        break;
    default:
        // Success without a value, unlike the explicit true or false above.
        result.success();
        break;
    }
}

} // namespace

void ProxyStandIn::RegisterWithRegistrar(
    PluginRegistrar& registrar, std::shared_ptr<ShellControlSource> control)
{
    auto plugin = std::make_unique<ProxyStandIn>(std::move(control));
    plugin->channel_ = std::make_unique<MethodChannel>(registrar.messenger(), kChannelName);
    // The registrar owns the plug-in, and with it the channel, for as long as messages can arrive.
    plugin->channel_->setMethodCallHandler(
        [raw = plugin.get()](const MethodCall& call, std::unique_ptr<MethodResult> result) {
            // The raw pointer stays valid when the plug-in is moved into the registrar below,
            // since only ownership moves and not the object.
            raw->HandleMethodCall(call, std::move(result));
        });
    registrar.addPlugin(std::move(plugin));
}

ProxyStandIn::ProxyStandIn(std::shared_ptr<ShellControlSource> control)
    : control_(std::move(control))
    , timers_(std::make_unique<QObject>())
{ }

ProxyStandIn::~ProxyStandIn() = default;

void ProxyStandIn::HandleMethodCall(const MethodCall& call, std::unique_ptr<MethodResult> result)
{
    // A copy, so that a delayed answer uses the control as it was when the call arrived, even if
    // it changes in the meantime.
    const ShellControl control = control_->current();
    const std::string& method = call.method;
    nlohmann::json entry {{"piece", "proxy"}, {"method", method}};
    std::optional<StartArguments> start;
    ProxyAnswer answer;
    if (method == "StartProxy") {
        start = readStartArguments(call.arguments);
        if (start) {
            entry["port"] = start->port;
            entry["bypassDomain"] = start->bypass;
        }
        answer = control.startProxy;
    } else if (method == "StopProxy") {
        answer = control.stopProxy;
    } else {
        // Unknown methods are logged too, before being declined.
        appendShellLog(control, entry);
        result->notImplemented();
        return;
    }
    // Logged ahead of the argument check, so a malformed StartProxy still leaves an entry, only
    // without port and bypassDomain.
    appendShellLog(control, entry);
    // Bad arguments take precedence over the configured answer and its delay, and the state file
    // is not written.
    if (method == "StartProxy" && !start) {
        result->error(
            "INVALID_ARGUMENTS", "StartProxy needs an integer port and a list of texts bypassDomain");
        return;
    }
    // Zero or a negative delay settles within this call, without a timer.
    if (answer.delayMs <= 0) {
        settle(control, method, start, answer, *result);
        return;
    }
    // Shared ownership makes the lambda copyable and keeps the result alive until the timer fires.
    std::shared_ptr<MethodResult> pending(std::move(result));
    // The timers_ object is the timer's context: once it is destroyed with the plug-in, a pending
    // call is no longer settled. The state file, too, is written only when the delay has passed.
    QTimer::singleShot(answer.delayMs, timers_.get(),
        [control, method, start, answer, pending] { settle(control, method, start, answer, *pending); });
}

void registerProxyStandIn(QzRegistrar* registrar)
{
    PluginRegistrar cppRegistrar(registrar);
    ProxyStandIn::RegisterWithRegistrar(cppRegistrar, std::make_shared<ShellControlSource>());
}

} // namespace quenzit::shell
