/*
 * Carries calls to the kernel over a pipe transport as JSON and pairs each reply with its waiting
 * caller by request id. A call is entered in two tables and then sent; incoming bytes are decoded
 * to text, parsed inline or on a worker thread depending on length, and end up as an event or as
 * the completion of a pending call. Coroutines that touch the service after a suspension first
 * check a weak reference to alive_, which expires with the service. A missing answer reaches the
 * caller as nullopt, not as an exception.
 */
#include "core/core_service.h"

#include "common/with_timeout.h"
#include "core/ipc_bridge_library.h"
#include "core/pipe_name.h"
#include "models/action.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

namespace quenzit {
namespace {

struct Decoded {
    Json value;
    std::string error;
};

// Turns a parse exception into text, so that the worker thread can hand it back as a plain value.
// Only a non-empty error marks failure: the text "null" parses to a null value with an empty
// error.
Decoded decodeJson(const std::string& text)
{
    try {
        return {Json::parse(text), {}};
    } catch (const std::exception& error) {
        return {nullptr, error.what()};
    }
}

// Gives withTimeout a task that yields true on connection, so that false can only come from the
// timeout. The completer is taken by value and so lives in the coroutine's frame.
QCoro::Task<bool> waitConnected(Completer<bool> connected)
{
    co_await connected.future();
    co_return true;
}

} // namespace

// transport_ is built from the members bridge_ and log_, so both must be declared before it in the
// class.
CoreService::CoreService(Collaborators collaborators, std::string pipeName)
    : bridge_(collaborators.bridge),
      events_(collaborators.events),
      timers_(collaborators.timers),
      clock_(collaborators.clock),
      log_(std::move(collaborators.log)),
      transport_(bridge_, std::move(pipeName), log_),
      utf8_(QStringDecoder::Utf8),
      random_(std::random_device{}())
{
    // The task starts at once and is not kept, so the constructor returns without waiting for the
    // server to be ready.
    initServer();
}

CoreService::~CoreService() { transport_.close(); }

// The library must be registered with IpcBridgeLibrary::setLoaded before the first call. If this
// throws, the static stays unbuilt and the next call tries again.
CoreService& CoreService::instance()
{
    static CoreService service(
        [] {
            IpcBridgeLibrary* library = IpcBridgeLibrary::loaded();
            if (!library)
                throw std::logic_error("the pipe-server library is not loaded");
            return Collaborators{*library, CoreEventManager::instance(), qtTimerSource(), systemClock(),
                                 consoleCoreLog()};
        }(),
        windowsPipeName());
    return service;
}

QCoro::Task<> CoreService::initServer()
{
    std::weak_ptr<int> alive = alive_;
    const bool ready = co_await transport_.init();
    if (alive.expired() || !ready)
        co_return;
    // Each disconnection is reported as a crash event and also completes the shutdown wait,
    // whichever side ended the connection.
    transport_.setOnDisconnected([this] {
        events_.sendEvent(CoreEvent{CoreEventType::crash, "core done"});
        shutdownCompleter_.safeComplete(true);
    });
    transport_.setDataHandler([this](const QByteArray& payload) { handlePayload(payload); });
}

// Joins the method's name, '#', the clock's microseconds and eight random letters: at microsecond
// 42 an id ends like "#42qhzkabcd". The letters tell apart calls of one method made in the same
// microsecond.
std::string CoreService::makeRequestId(ActionMethod method)
{
    std::string id(enumName(method));
    id += '#';
    id += std::to_string(clock_.epochMicroseconds());
    std::uniform_int_distribution<int> letter('a', 'z');
    for (int i = 0; i < 8; ++i)
        id += static_cast<char>(letter(random_));
    return id;
}

// Waits for the connection first, then makes the call with its own timeout, so the longest wait is
// the sum of the two. Both a missing connection and a missing answer give nullopt.
QCoro::Task<std::optional<ActionResult>> CoreService::invokeGuarded(ActionMethod method, Json data, ReplyKind kind,
                                                                    std::optional<std::chrono::milliseconds> timeout)
{
    std::weak_ptr<int> alive = alive_;
    auto onTimeout = [] { return false; };
    auto bounded = withTimeout<bool>(timers_, waitConnected(transport_.connectedCompleter()), kConnectTimeout, onTimeout);
    const bool connected = co_await std::move(bounded);
    if (alive.expired())
        co_return std::nullopt;
    if (!connected) {
        log_(LogLevel::error, "Invoke pre " + std::string(enumName(method)) + " timeout no kernel connection within " +
                                  std::to_string(kConnectTimeout.count()) + " ms");
        co_return std::nullopt;
    }
    auto request = invoke(method, std::move(data), kind, timeout);
    std::optional<ActionResult> result = co_await std::move(request);
    co_return result;
}

QCoro::Task<std::optional<ActionResult>> CoreService::invoke(ActionMethod method, Json data, ReplyKind kind,
                                                             std::optional<std::chrono::milliseconds> timeout)
{
    const std::string id = makeRequestId(method);
    Completer<std::optional<ActionResult>> completer;
    const std::uint64_t sequence = nextSequence_++;
    // Entered before sending, so that even an immediate reply finds its call. pendingIndex_ leads
    // from the id to the sequence and pending_ from the sequence to the call; the two must be
    // filled and erased together.
    pending_.emplace(sequence, PendingCall{id, kind, completer});
    pendingIndex_.emplace(id, sequence);

    transport_.send(toJson(Action{method, std::move(data), id}).dump());

    // Named, not temporaries inside the co_await: some compilers mishandle lambda temporaries
    // that live across a suspension.
    std::weak_ptr<int> alive = alive_;
    // The entry is removed here, not in handleResult(). The completer is a copy sharing its state
    // with the table's, so it can be completed even when the service is gone; the tables can't be
    // touched then.
    std::function<void()> cleanup = [this, alive, id, completer]() mutable {
        completer.safeComplete(std::nullopt);
        if (!alive.expired())
            removeCall(id);
    };
    auto onTimeout = [] { return std::optional<ActionResult>(); };
    auto bounded = withTimeout<std::optional<ActionResult>>(timers_, completer.future(),
                                                            timeout.value_or(kDefaultCallTimeout), onTimeout,
                                                            std::move(cleanup));
    std::optional<ActionResult> result = co_await std::move(bounded);
    co_return result;
}

void CoreService::removeCall(const std::string& id)
{
    auto it = pendingIndex_.find(id);
    if (it == pendingIndex_.end())
        return;
    pending_.erase(it->second);
    pendingIndex_.erase(it);
}

// Ends the open calls with nullopt, which their callers see as no answer. The table entries stay
// until each call's own cleanup removes them.
void CoreService::clearCompleter()
{
    // Completing resumes callers, which may start new calls; walk a snapshot.
    std::vector<Completer<std::optional<ActionResult>>> open;
    for (auto& [sequence, call] : pending_)
        if (!call.completer.isCompleted())
            open.push_back(call.completer);
    for (auto& completer : open)
        completer.safeComplete(std::nullopt);
}

void CoreService::handlePayload(const QByteArray& payload)
{
    // The decoder keeps state between payloads, so a character split across two of them is joined.
    // After malformed input the state is reset, or the error would carry over to the next message.
    QString text = utf8_.decode(payload);
    if (utf8_.hasError()) {
        utf8_.resetState();
        log_(LogLevel::error, "Transport data stream error: malformed UTF-8 in a kernel message");
        return;
    }
    if (text.isEmpty())
        return;
    handleText(std::move(text));
}

void CoreService::handleText(QString text)
{
    text = text.trimmed();
    // The length counts UTF-16 units after trimming, not bytes of the payload. A text exactly at
    // the threshold goes to the worker.
    if (text.size() >= kWorkerDecodeThreshold) {
        ++decodeCounts_.workerDecodes;
        decodeOnWorker(text.toStdString());
        return;
    }
    ++decodeCounts_.inlineDecodes;
    Decoded decoded = decodeJson(text.toStdString());
    if (!decoded.error.empty()) {
        log_(LogLevel::error, "Failed to parse transport data: " + decoded.error);
        return;
    }
    dispatch(decoded.value);
}

QCoro::Task<> CoreService::decodeOnWorker(std::string text)
{
    std::weak_ptr<int> alive = alive_;
    // The worker's lambda owns the text and doesn't capture the service, which may be destroyed
    // while the parse runs. Logging and dispatching wait until the coroutine resumes.
    QFuture<Decoded> work = QtConcurrent::run([text = std::move(text)] { return decodeJson(text); });
    Decoded decoded = co_await work;
    if (alive.expired())
        co_return;
    if (!decoded.error.empty()) {
        log_(LogLevel::error, "Failed to parse transport data: " + decoded.error);
        co_return;
    }
    dispatch(decoded.value);
}

void CoreService::dispatch(const Json& message)
{
    ActionResult result;
    try {
        result = ActionResult::fromJson(message);
    } catch (const std::exception& error) {
        log_(LogLevel::error, std::string("Failed to parse transport data: ") + error.what());
        return;
    }
    handleResult(result);
}

void CoreService::handleResult(const ActionResult& result)
{
    if (result.isEvent()) {
        try {
            events_.sendEvent(CoreEvent::fromJson(result.data));
        } catch (const std::exception& error) {
            log_(LogLevel::error, std::string("Failed to parse transport data: ") + error.what());
        }
        return;
    }
    if (!result.id)
        return;
    auto it = pendingIndex_.find(*result.id);
    // An unknown id is dropped silently, such as a reply that comes after its call timed out and
    // was removed.
    if (it == pendingIndex_.end())
        return;
    PendingCall& call = pending_.at(it->second);
    // A reply of the wrong kind leaves the call open: it then ends with a later reply that fits,
    // or with nullopt at its timeout.
    if (call.completer.isCompleted() || !replyKindMatches(call.kind, result.data))
        return;
    // Copy first: completing resumes the caller, which may change the table.
    auto completer = call.completer;
    completer.safeComplete(result);
}

} // namespace quenzit
