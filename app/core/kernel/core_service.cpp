#include "core/kernel/core_service.h"

#include "common/diagnostics/diagnostic_redaction.h"
#include "common/json/json_decode.h"
#include "common/time/future_result.h"
#include "common/time/run_detached.h"
#include "common/utils.h"
#include "core/kernel/ipc_bridge_library.h"
#include "core/kernel/pipe_name.h"
#include "models/kernel/action.h"

#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <iterator>
#include <stdexcept>
#include <variant>

namespace quenzit {
namespace {

constexpr const char* kCoreServiceMalformedUtf8
    = "Transport data stream error: malformed UTF-8 in a kernel message";

bool coreServiceAsciiSpace(char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\v' || byte == '\f';
}

// The payload without the white space around it (white space of ASCII only: a message's JSON
// text starts and ends with ASCII).
QByteArrayView coreServiceTrimmedBytes(const QByteArray& payload)
{
    qsizetype begin = 0;
    qsizetype end = payload.size();
    while (begin < end && coreServiceAsciiSpace(payload[begin]))
        ++begin;
    while (end > begin && coreServiceAsciiSpace(payload[end - 1]))
        --end;
    return QByteArrayView(payload.constData() + begin, end - begin);
}

// The id of the waiting call a message that cannot be read was meant for: its "id" when it is a
// JSON object naming one, else the first of the waiting ids that the text carries as a JSON text.
std::optional<std::string> coreServiceNamedCall(
    std::string_view text, const Json* decoded, const std::vector<std::string>& waiting)
{
    if (decoded && decoded->is_object()) {
        const auto id = decoded->find("id");
        if (id != decoded->end() && id->is_string())
            return id->get<std::string>();
    }
    for (const std::string& id : waiting) {
        if (text.find("\"" + id + "\"") != std::string_view::npos)
            return id;
    }
    return std::nullopt;
}

// The line for a message that cannot be read. Its reason may quote the message (the parser's
// "last read" holds all of an unterminated text, a record's reader the value it refused), and a
// garbled reply is as long as the reply it stands for: a line of megabytes, written to the console
// on this thread, held start-up until whoever read the console had taken it. The reason keeps its
// beginning.
std::string coreServiceUnreadableLine(std::string_view reason)
{
    return "Failed to parse transport data: " + DiagnosticRedaction::cutUtf8Body(reason);
}

std::string_view coreServiceView(QByteArrayView bytes)
{
    return std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size()));
}

bool coreServiceIsUtf8(QByteArrayView bytes)
{
    QStringDecoder check(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString checked = check.decode(bytes);
    return !check.hasError();
}

// The request as toJson(Action).dump() writes it, {"method":…,"data":…,"id":…}, made straight
// into the bytes handed to the pipe server: method names and ids are letters, digits and '#',
// which JSON writes as they are.
QByteArray coreServiceRequestText(ActionMethod method, const Json& data, const std::string& id)
{
    const std::string_view name = enumName(method);
    const std::string dataText = data.dump();
    QByteArray text;
    text.reserve(qsizetype(name.size() + dataText.size() + id.size() + 32));
    text.append("{\"method\":\"");
    text.append(name.data(), qsizetype(name.size()));
    text.append("\",\"data\":");
    text.append(dataText.data(), qsizetype(dataText.size()));
    text.append(",\"id\":\"");
    text.append(id.data(), qsizetype(id.size()));
    text.append("\"}");
    return text;
}

} // namespace

CoreService::CoreService(Collaborators collaborators, std::string pipeName)
    : bridge_(collaborators.bridge)
    , events_(collaborators.events)
    , timers_(collaborators.timers)
    , clock_(collaborators.clock)
    , log_(std::move(collaborators.log))
    , transport_(bridge_, std::move(pipeName), log_)
    , utf8_(QStringDecoder::Utf8)
{
    runDetached(initServer());
}

CoreService::~CoreService()
{
    // Nothing may touch this object once the callers resume: mark it gone first, then release
    // every waiting call with null so that no caller is left suspended.
    alive_.reset();
    deadlineTimer_.reset();
    for (auto& wait : std::exchange(connectWaits_, {}))
        wait->settle(false);
    clearCompleter();
    transport_.close();
}

CoreService& CoreService::instance()
{
    static CoreService* const service = new CoreService(
        [] {
            IpcBridgeLibrary* library = IpcBridgeLibrary::loaded();
            if (!library)
                throw std::logic_error("the pipe-server library is not loaded");
            return Collaborators {
                *library, CoreEventManager::instance(), qtTimerSource(), systemClock(), consoleCoreLog()};
        }(),
        windowsPipeName());
    return *service;
}

void CoreService::close()
{
    closing_ = true;
    closed_ = true;
    // Resumed callers may call again meanwhile; they are answered with null at once.
    for (auto& wait : std::exchange(connectWaits_, {}))
        wait->settle(false);
    clearCompleter();
    transport_.close();
}

QCoro::Task<> CoreService::initServer()
{
    std::weak_ptr<int> alive = alive_;
    const bool ready = co_await transport_.init();
    if (alive.expired() || !ready)
        co_return;
    transport_.setOnDisconnected([this] {
        // A kernel the exit path stopped did not crash: the diagnostic report would otherwise
        // carry a crash for every clean exit, and the user a notice while the app goes. The calls
        // still waiting on the kernel are released by its owner once it has ended the run on it
        // (kernelEnded), so none of them reads the kernel's end as an answer.
        if (!closing_)
            events_.sendEvent(CoreEvent {CoreEventType::crash, "core done"});
        shutdownCompleter_.safeComplete(true);
    });
    transport_.setDataHandler([this](QByteArray payload) { handlePayload(std::move(payload)); });
    transport_.setOnConnected([this] { settleConnectWaits(); });
}

void CoreService::settleConnectWaits()
{
    if (!isConnected())
        return;
    // Settling resumes callers, which may add waits: walk what is there now.
    std::vector<std::shared_ptr<ConnectWait>> ready;
    std::erase_if(connectWaits_, [&](const std::shared_ptr<ConnectWait>& wait) {
        if (held_ && !wait->initCall)
            return false;
        ready.push_back(wait);
        return true;
    });
    for (auto& wait : ready)
        wait->settle(true);
}

void CoreService::holdUntilInitialised()
{
    held_ = true;
    // A call already waiting for a connection waits now for the bring-up's outcome, as every
    // later one does: the bring-up has a bound of its own, and ends it either way.
    for (auto& wait : connectWaits_)
        wait->limit.reset();
}

void CoreService::kernelInitialised()
{
    held_ = false;
    settleConnectWaits();
}

void CoreService::kernelEnded()
{
    gone_ = true;
    held_ = false;
    clearCompleter();
}

void CoreService::clearCompleter()
{
    // A call still waiting for a connection was asked of the kernel that is going: it must not
    // reach the next one, which may not even be initialised when it connects.
    for (auto& wait : std::exchange(connectWaits_, {}))
        wait->settle(false);
    // Completing resumes callers, which may start new calls; walk a snapshot.
    std::vector<Completer<std::optional<ActionResult>>> open;
    for (auto& [sequence, call] : pending_)
        if (!call.completer.isCompleted())
            open.push_back(call.completer);
    for (auto& completer : open)
        completer.safeComplete(std::nullopt);
}

void CoreService::ConnectWait::settle(bool value)
{
    if (settled)
        return;
    settled = true;
    connected = value;
    limit.reset();
    if (auto resume = std::exchange(waiter, {}))
        resume.resume();
}

std::string CoreService::makeRequestId(ActionMethod method) const
{
    return std::string(enumName(method)) + "#" + Utils(clock_).id();
}

QCoro::Task<std::optional<ActionResult>> CoreService::invokeGuarded(
    ActionMethod method, Json data, ReplyKind kind, std::optional<std::chrono::milliseconds> timeout)
{
    if (closed_)
        co_return std::nullopt;
    const bool initCall = method == ActionMethod::getIsInit || method == ActionMethod::initClash;
    if (gone_) {
        log_(LogLevel::info, "Invoke pre " + std::string(enumName(method)) + ": no kernel runs");
        co_return std::nullopt;
    }
    if (!isConnected() || (held_ && !initCall)) {
        std::weak_ptr<int> alive = alive_;
        auto wait = std::make_shared<ConnectWait>();
        wait->initCall = initCall;
        // A kernel being brought up is waited for until its owner says it is up (or released by
        // its end): its bring-up is bounded, and a fixed time from the ask would fail a call to
        // a kernel that is merely initialising. Without a bring-up, the connection is waited for
        // at most kConnectTimeout.
        if (!held_) {
            std::weak_ptr<ConnectWait> weakWait = wait;
            wait->limit = timers_.startSingleShot(kConnectTimeout, [this, weakWait] {
                auto expired = weakWait.lock();
                if (!expired)
                    return;
                std::erase(connectWaits_, expired);
                expired->settle(false);
            });
        }
        connectWaits_.push_back(wait);
        const bool connected = co_await ConnectAwaiter {wait.get()};
        if (alive.expired() || closed_)
            co_return std::nullopt;
        if (!connected) {
            // Released by the kernel's end: the call was for a kernel that is gone.
            if (gone_)
                co_return std::nullopt;
            log_(LogLevel::error,
                "Invoke pre " + std::string(enumName(method)) + " timeout no kernel connection within "
                    + std::to_string(kConnectTimeout.count()) + " ms");
            co_return std::nullopt;
        }
    }
    auto request = invoke(method, std::move(data), kind, timeout);
    std::optional<ActionResult> result = co_await std::move(request);
    co_return result;
}

QCoro::Task<std::optional<ActionResult>> CoreService::invoke(
    ActionMethod method, Json data, ReplyKind kind, std::optional<std::chrono::milliseconds> timeout)
{
    if (closed_)
        co_return std::nullopt;
    const std::string id = makeRequestId(method);
    Completer<std::optional<ActionResult>> completer;
    const std::uint64_t sequence = nextSequence_++;
    // Sequence numbers only grow: the entry goes at the end.
    pendingIndex_.emplace(
        id, pending_.emplace_hint(pending_.end(), sequence, PendingCall {id, kind, completer}));
    // The call yields null at its limit; its entry stays 300 ms longer, so a late reply finds it.
    schedule(clock_.monotonicNow() + timeout.value_or(kDefaultCallTimeout), Deadline {sequence, false});

    transport_.send(coreServiceRequestText(method, data, id));

    // The reply moves to this call: the entry keeps only a moved-from value until its clean-up.
    std::optional<ActionResult> result = co_await completer.taken();
    co_return result;
}

void CoreService::schedule(Clock::MonotonicTime when, Deadline deadline)
{
    const bool earliest = deadlines_.empty() || when < deadlines_.begin()->first;
    // Calls mostly share the default limit, so a new deadline mostly goes at the end.
    if (deadlines_.empty() || !(when < std::prev(deadlines_.end())->first))
        deadlines_.emplace_hint(deadlines_.end(), when, deadline);
    else
        deadlines_.emplace(when, deadline);
    if (earliest)
        armDeadlineTimer();
}

void CoreService::armDeadlineTimer()
{
    deadlineTimer_.reset();
    if (deadlines_.empty())
        return;
    const auto wait
        = std::chrono::ceil<std::chrono::milliseconds>(deadlines_.begin()->first - clock_.monotonicNow());
    deadlineTimer_
        = timers_.startSingleShot(std::max(wait, std::chrono::milliseconds(0)), [this] { fireDeadlines(); });
}

void CoreService::fireDeadlines()
{
    const auto now = clock_.monotonicNow();
    while (!deadlines_.empty() && deadlines_.begin()->first <= now) {
        const auto [when, deadline] = *deadlines_.begin();
        deadlines_.erase(deadlines_.begin());
        auto it = pending_.find(deadline.sequence);
        if (it == pending_.end())
            continue;
        if (deadline.cleanup) {
            pendingIndex_.erase(it->second.id);
            pending_.erase(it);
            continue;
        }
        deadlines_.emplace(when + kCleanupDelay, Deadline {deadline.sequence, true});
        // Completing resumes the caller, which may start calls and touch the table.
        auto completer = it->second.completer;
        completer.safeComplete(std::nullopt);
    }
    armDeadlineTimer();
}

void CoreService::handlePayload(QByteArray payload)
{
    // A long message goes to a worker as it came, in UTF-8: the connections report (megabytes a
    // second) would otherwise be turned into UTF-16 and back on this thread before its decoding.
    // Only when no character begun in an earlier payload waits for its end: a payload starting
    // with a continuation byte goes through the decoder; otherwise a space shows whether the
    // decoder holds half a character, which such a payload breaks.
    if (coreServiceTrimmedBytes(payload).size() >= kWorkerDecodeThreshold
        && (static_cast<unsigned char>(payload.front()) & 0xc0) != 0x80) {
        [[maybe_unused]] const QString probe = utf8_.decode(QByteArrayView(" ", 1));
        decoderMayHoldPart_ = false;
        if (utf8_.hasError()) {
            utf8_.resetState();
            log_(LogLevel::error, kCoreServiceMalformedUtf8);
            failUnreadable(coreServiceNamedCall(coreServiceView(payload), nullptr, waitingIds()));
            return;
        }
        ++decodeCounts_.workerDecodes;
        runDetached(decodeBytesOnWorker(std::move(payload)));
        return;
    }
    // A message that begins with '{' and ends in ASCII, with no character of an earlier payload
    // left in the stream's decoder, is read from its bytes as they are: turning it into UTF-16
    // and back costs more than reading it. The JSON reader refuses ill-formed UTF-8 itself; only
    // then is the text checked, to say which of the two faults it was.
    const QByteArrayView trimmed = coreServiceTrimmedBytes(payload);
    if (!decoderMayHoldPart_ && !trimmed.isEmpty() && trimmed.front() == '{'
        && static_cast<unsigned char>(trimmed.back()) < 0x80) {
        ++decodeCounts_.inlineDecodes;
        Json message;
        try {
            message = decodeJson(std::string_view(trimmed.data(), static_cast<std::size_t>(trimmed.size())));
        } catch (const std::exception& error) {
            log_(LogLevel::error,
                coreServiceIsUtf8(trimmed) ? coreServiceUnreadableLine(error.what())
                                           : std::string(kCoreServiceMalformedUtf8));
            failUnreadable(coreServiceNamedCall(coreServiceView(trimmed), nullptr, waitingIds()));
            return;
        }
        dispatch(std::move(message));
        return;
    }
    QString text = utf8_.decode(payload);
    if (utf8_.hasError()) {
        utf8_.resetState();
        decoderMayHoldPart_ = false;
        log_(LogLevel::error, kCoreServiceMalformedUtf8);
        failUnreadable(coreServiceNamedCall(coreServiceView(payload), nullptr, waitingIds()));
        return;
    }
    // A payload that ends inside a character leaves its start in the decoder for the next one.
    decoderMayHoldPart_ = !payload.isEmpty() && static_cast<unsigned char>(payload.back()) >= 0x80;
    if (text.isEmpty())
        return;
    handleText(std::move(text));
}

void CoreService::handleText(QString text)
{
    text = text.trimmed();
    if (text.size() >= kWorkerDecodeThreshold) {
        // Rare: a long message whose first bytes finished a character of the payload before.
        ++decodeCounts_.workerDecodes;
        runDetached(decodeBytesOnWorker(text.toUtf8()));
        return;
    }
    ++decodeCounts_.inlineDecodes;
    const std::string utf8 = text.toStdString();
    Json message;
    try {
        message = decodeJson(utf8);
    } catch (const std::exception& error) {
        log_(LogLevel::error, coreServiceUnreadableLine(error.what()));
        failUnreadable(coreServiceNamedCall(utf8, nullptr, waitingIds()));
        return;
    }
    dispatch(std::move(message));
}

QCoro::Task<> CoreService::decodeBytesOnWorker(QByteArray payload)
{
    std::weak_ptr<int> alive = alive_;
    // The message read, or the line to log with the call it was meant for. The JSON reader refuses
    // ill-formed UTF-8 itself; only then is the text checked, to say which of the two faults it
    // was. The result is made here too: its data (megabytes for a connections report) is moved
    // out of the message. The waiting ids are those of now: a reply cannot name a later call.
    struct Unreadable {
        std::string line;
        std::optional<std::string> call;
    };
    using Outcome = std::variant<ActionResult, Unreadable>;
    QFuture<Outcome> decoding
        = QtConcurrent::run([payload = std::move(payload), waiting = waitingIds()]() -> Outcome {
              const QByteArrayView text = coreServiceTrimmedBytes(payload);
              Json message;
              try {
                  message = decodeJson(coreServiceView(text));
              } catch (const std::exception& error) {
                  const auto call = coreServiceNamedCall(coreServiceView(text), nullptr, waiting);
                  if (!coreServiceIsUtf8(text))
                      return Unreadable {kCoreServiceMalformedUtf8, call};
                  return Unreadable {coreServiceUnreadableLine(error.what()), call};
              }
              try {
                  return ActionResult::fromJson(std::move(message));
              } catch (const std::exception& error) {
                  // Reading a result moves only its "data" out: the id is still there.
                  return Unreadable {
                      coreServiceUnreadableLine(error.what()), coreServiceNamedCall({}, &message, {})};
              }
          });
    Outcome outcome = co_await takeFutureResult(std::move(decoding));
    if (alive.expired())
        co_return;
    if (auto* unreadable = std::get_if<Unreadable>(&outcome)) {
        log_(LogLevel::error, unreadable->line);
        failUnreadable(unreadable->call);
        co_return;
    }
    handleResult(std::move(std::get<ActionResult>(outcome)));
}

void CoreService::dispatch(Json message)
{
    ActionResult result;
    try {
        result = ActionResult::fromJson(std::move(message));
    } catch (const std::exception& error) {
        log_(LogLevel::error, coreServiceUnreadableLine(error.what()));
        // Reading a result moves only its "data" out: the id is still there.
        failUnreadable(coreServiceNamedCall({}, &message, {}));
        return;
    }
    handleResult(std::move(result));
}

std::vector<std::string> CoreService::waitingIds() const
{
    std::vector<std::string> ids;
    for (const auto& [sequence, call] : pending_) {
        if (!call.completer.isCompleted())
            ids.push_back(call.id);
    }
    return ids;
}

void CoreService::failUnreadable(const std::optional<std::string>& id)
{
    if (!id || id->empty())
        return;
    const auto it = pendingIndex_.find(*id);
    if (it == pendingIndex_.end())
        return;
    // Copy first: completing resumes the caller, which may change the table.
    auto completer = it->second->second.completer;
    completer.safeComplete(std::nullopt);
}

void CoreService::handleResult(ActionResult result)
{
    if (result.isEvent()) {
        try {
            events_.sendEvent(CoreEvent::fromJson(std::move(result.data)));
        } catch (const std::exception& error) {
            log_(LogLevel::error, coreServiceUnreadableLine(error.what()));
        }
        return;
    }
    if (!result.id)
        return;
    auto it = pendingIndex_.find(*result.id);
    if (it == pendingIndex_.end())
        return;
    PendingCall& call = it->second->second;
    if (call.completer.isCompleted())
        return;
    // Copy first: completing resumes the caller, which may change the table.
    auto completer = call.completer;
    if (!replyKindMatches(call.kind, result.data)) {
        log_(LogLevel::error,
            "Failed to parse transport data: the reply to " + call.id + " holds "
                + std::string(jsonKindName(result.data)) + ", not " + std::string(replyKindName(call.kind)));
        completer.safeComplete(std::nullopt);
        return;
    }
    completer.safeComplete(std::move(result));
}

} // namespace quenzit
