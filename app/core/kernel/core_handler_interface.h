#pragma once

#include "common/json/json_reader.h"
#include "enum/action_method.h"
#include "models/action_result.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

namespace quenzit {

// The kind of "data" a call expects in its reply; a reply of another kind completes nothing and
// the call ends at its time-out.
enum class ReplyKind { boolean, text, object, result, any };

bool replyKindMatches(ReplyKind kind, const Json& data);

// The guarded call every kernel operation goes through.
class CoreHandlerInterface {
public:
    virtual ~CoreHandlerInterface() = default;

    // Waits at most 10 s for the kernel connection, then for the reply at most `timeout`
    // (180 s when none). Null when either wait runs out or the kernel is shut down meanwhile;
    // never throws for channel trouble.
    virtual QCoro::Task<std::optional<ActionResult>> invokeGuarded(
        ActionMethod method, Json data, ReplyKind kind, std::optional<std::chrono::milliseconds> timeout = {})
        = 0;

    // True while the kernel is connected.
    virtual bool isConnected() const = 0;
};

} // namespace quenzit
