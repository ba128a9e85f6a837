/*
 * Logs and answers the app's calls, and sends the app the messages listed in the control.
 * Registration builds the plug-in, gives it its channel and hands it to the registrar; the
 * constructor starts the poll timer at once, or puts the plug-in on a waiting list that the
 * application's constructor works off. Each tick runs sendPending, which goes on from sent_. Both
 * directions read the control anew and write to the same log.
 */
#include "window_ext_stand_in.h"
#include "shell_stand_ins.h"

#include "quenzit/channel/method_result_functions.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>
#include <vector>

namespace quenzit::shell {
namespace {

using quenzit::channel::EncodableMap;
using quenzit::channel::EncodableValue;
using quenzit::channel::MethodCall;
using quenzit::channel::MethodChannel;
using quenzit::channel::MethodResult;
using quenzit::channel::MethodResultFunctions;
using quenzit::channel::PluginRegistrar;

// Plug-ins made before the application object, which start looking once it exists.
std::vector<WindowExtStandIn*>& waitingPlugIns()
{
    static std::vector<WindowExtStandIn*> waiting;
    return waiting;
}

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
    // Taken before the move, which leaves plugin null.
    WindowExtStandIn* raw = plugin.get();
    registrar.addPlugin(std::move(plugin));
    return raw;
}

WindowExtStandIn::WindowExtStandIn(std::shared_ptr<ShellControlSource> control)
    : control_(std::move(control))
{
    if (QCoreApplication::instance()) {
        startPolling();
        return;
    }
    // Each waiting plug-in adds the routine again; its first run empties the list, so later runs
    // find nothing to start.
    waitingPlugIns().push_back(this);
    // Called from the application's constructor, once its event loop can run timers.
    qAddPreRoutine(&WindowExtStandIn::startWaitingPlugIns);
}

WindowExtStandIn::~WindowExtStandIn()
{
    // Keeps an application made later from starting a dead plug-in. Deleting the timer also ends
    // the connection whose lambda holds this.
    std::erase(waitingPlugIns(), this);
    // Gone already when the application went first: it owns the timer.
    delete poll_.data();
}

void WindowExtStandIn::startWaitingPlugIns()
{
    for (WindowExtStandIn* plugin : std::exchange(waitingPlugIns(), {}))
        plugin->startPolling();
}

void WindowExtStandIn::startPolling()
{
    if (poll_)
        return;
    // A child of the application, so that it never outlives the event loop it runs on.
    poll_ = new QTimer(QCoreApplication::instance());
    // Entries already listed when the plug-in starts count as new: a test may write them first.
    QObject::connect(poll_.data(), &QTimer::timeout, [this] { sendPending(); });
    poll_->start(kPollMs);
}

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
    // A missing "round" and one of another type, such as text, are both logged without the value
    // and answered with an error.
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
    // A copy, since an answer calls current() again and may replace the stored control while the
    // loop still reads the list.
    const ShellControl control = control_->current();
    // sent_ counts positions, not names: after two entries, a repeated name in third place is
    // still sent, while a list cut to one entry sends nothing until it grows past two.
    while (sent_ < control.windowExtSend.size()) {
        const std::string method = control.windowExtSend[sent_++];
        appendShellLog(control, {{"piece", "window_ext"}, {"sent", method}});
        // The app's answer shows that the message reached it.
        const auto answered = [source = control_, method](const char* answer) {
            // Holds the source and not the plug-in, so an answer can be logged without it, under
            // the control of that moment.
            appendShellLog(
                source->current(), {{"piece", "window_ext"}, {"answered", method}, {"result", answer}});
        };
        channel_->invokeMethod(method, EncodableValue(),
            std::make_unique<MethodResultFunctions>(
                [answered](const EncodableValue&) { answered("success"); },
                [answered](
                    const std::string&, const std::string&, const EncodableValue&) { answered("error"); },
                [answered] { answered("notImplemented"); }));
    }
}

void registerWindowExtStandIn(QzRegistrar* registrar)
{
    PluginRegistrar cppRegistrar(registrar);
    WindowExtStandIn::RegisterWithRegistrar(cppRegistrar, std::make_shared<ShellControlSource>());
}

} // namespace quenzit::shell
