#pragma once

#include "common/json/json_reader.h"
#include "enum/action_method.h"
#include "models/kernel/action_result.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>
#include <string_view>

namespace quenzit {

// The kind of "data" a call expects in its reply; a reply of another kind ends the call at once
// with null, as does a reply that cannot be decoded at all.
enum class ReplyKind { boolean, text, object, result, any };

bool replyKindMatches(ReplyKind kind, const Json& data);
// "a Boolean", "a text", ... for log lines.
std::string_view replyKindName(ReplyKind kind);

// The guarded call every kernel operation goes through.
class CoreHandlerInterface {
public:
    virtual ~CoreHandlerInterface() = default;

    // Waits at most 10 s for the kernel connection (a kernel being brought up: until its owner
    // says it is up, or it ends), then for the reply at most `timeout` (180 s when none). Null when either
    // wait runs out, the kernel is shut down meanwhile or its reply cannot be decoded (at once then, and
    // logged); never throws for channel trouble.
    virtual QCoro::Task<std::optional<ActionResult>> invokeGuarded(
        ActionMethod method, Json data, ReplyKind kind, std::optional<std::chrono::milliseconds> timeout = {})
        = 0;

    // True while the kernel is connected.
    virtual bool isConnected() const = 0;

    // The kernel's life, as its owner sees it. A kernel being brought up is held: nothing but
    // "getIsInit" and "initClash" reaches it until it is initialised, so nothing begun before it
    // (a stop, a call of the kernel before it) arrives ahead of its initialisation. A kernel that
    // ended takes no call: until the next one is started, calls end at once with null rather than
    // waiting for whichever kernel comes next. Handlers with no kernel life of their own (a test's
    // scripted kernel) ignore both.
    virtual void holdUntilInitialised() { }
    virtual void kernelInitialised() { }
    virtual void kernelEnded() { }
};

} // namespace quenzit
