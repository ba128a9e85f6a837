/*
 * Carries length-prefixed JSON messages over a local socket between the app and the kernel model.
 * Bytes collect in read() until a message is whole; handleMessage() picks the control for it, asks
 * the model and lets the control bend the reply, and answer() sends it at once or from a timer. A
 * one-second timer, started on connection, moves the model on and sends the events it raised.
 * Delay tests can leave this path for a queue with its own limit. The work runs in callbacks of
 * the Qt event loop, which share the inbox, the counters and the queue.
 */
#include "kernel_link.h"

#include "quenzit/ipc_bridge.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>

namespace quenzit::kernel {
namespace {

// Picks a kind the data surely does not have: an object in place of a string, a string in place of
// anything else.
Json otherKind(const Json& data)
{
    if (data.is_string())
        return Json {{"unexpected", true}};
    return "unexpected";
}

} // namespace

KernelLink::KernelLink(QString pipeName, KernelControlSource& control, QObject* parent)
    : QObject(parent)
    , pipeName_(std::move(pipeName))
    , control_(control)
{
    tick_.setInterval(1000);
    QObject::connect(&tick_, &QTimer::timeout, this, [this] {
        // Tick and load both queue events, so the flush comes last and sends them in the same
        // second.
        model_.tick();
        const KernelControl& load = control_.current();
        model_.simulateLoad(load.liveConnections, load.logLinesPerSecond);
        flushEvents();
    });
    QObject::connect(&socket_, &QLocalSocket::readyRead, this, [this] { read(); });
    QObject::connect(&socket_, &QLocalSocket::disconnected, this, [this] {
        if (!control_.current().outlivePipe)
            QCoreApplication::exit(0);
    });
    QObject::connect(
        &socket_, &QLocalSocket::errorOccurred, this, [this](QLocalSocket::LocalSocketError error) {
            if (error == QLocalSocket::PeerClosedError && control_.current().outlivePipe)
                return;
            if (socket_.state() != QLocalSocket::ConnectedState) {
                std::fprintf(stderr, "quenzitCore: cannot reach %s: %s\n", qPrintable(pipeName_),
                    qPrintable(socket_.errorString()));
                QCoreApplication::exit(3);
            }
        });
    QObject::connect(&socket_, &QLocalSocket::connected, this, [this] {
        tick_.start();
        // The list is read once, on connection. Each timer holds a copy of its event, since a
        // reload may replace the control before it fires.
        for (const auto& event : control_.current().events) {
            QTimer::singleShot(event.afterMs, this, [this, event] { sendEvent({event.type, event.data}); });
        }
    });
}

KernelLink::~KernelLink()
{
    if (requestLog_)
        std::fclose(requestLog_);
}

void KernelLink::start()
{
    socket_.connectToServer(pipeName_);
}

void KernelLink::read()
{
    inbox_.append(socket_.readAll());
    qsizetype offset = 0;
    while (inbox_.size() - offset >= QZ_IPC_WIRE_HEADER_SIZE) {
        // Unsigned bytes keep values from 0x80 up from being sign-extended. The length is
        // big-endian: 00 00 01 02 gives 258.
        const auto* bytes = reinterpret_cast<const unsigned char*>(inbox_.constData() + offset);
        const uint32_t length = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16)
            | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
        if (length > QZ_IPC_WIRE_MAX_MESSAGE) {
            std::fprintf(stderr, "quenzitCore: oversized message from the app\n");
            QCoreApplication::exit(4);
            return;
        }
        // The rest has not arrived yet; the partial message stays in inbox_ for the next
        // readyRead.
        if (inbox_.size() - offset - QZ_IPC_WIRE_HEADER_SIZE < qsizetype(length))
            break;
        handleMessage(inbox_.mid(offset + QZ_IPC_WIRE_HEADER_SIZE, length));
        offset += QZ_IPC_WIRE_HEADER_SIZE + length;
    }
    inbox_.remove(0, offset);
}

void KernelLink::record(const QByteArray& message)
{
    const std::string& path = control_.current().requestLog;
    if (path != requestLogPath_) {
        if (requestLog_)
            std::fclose(requestLog_);
        requestLog_ = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
        // Remembered even when opening fails, so a failed open is not tried again until the path
        // changes.
        requestLogPath_ = path;
    }
    if (!requestLog_)
        return;
    std::fwrite(message.constData(), 1, size_t(message.size()), requestLog_);
    std::fputc('\n', requestLog_);
    // Flushed per line, so that the request is in the log even if its control now ends the process
    // by _Exit.
    std::fflush(requestLog_);
}

void KernelLink::recordLoad()
{
    const std::string& path = control_.current().loadLog;
    if (path.empty())
        return;
    // What the kernel now holds, as its own proxy list reports it.
    Json names = Json::array();
    // This list also holds DIRECT, REJECT and GLOBAL, which the model adds itself.
    const Json proxies = model_.handle("getProxies", Json()).data;
    if (proxies.contains("proxies"))
        for (const auto& [name, entry] : proxies["proxies"].items())
            names.push_back(name);
    if (std::FILE* file = std::fopen(path.c_str(), "a")) {
        const std::string line = Json {{"proxies", names}}.dump() + "\n";
        std::fwrite(line.data(), 1, line.size(), file);
        std::fclose(file);
    }
}

void KernelLink::handleMessage(const QByteArray& message)
{
    record(message);
    Json request = Json::parse(message.begin(), message.end(), nullptr, false);
    if (!request.is_object()) {
        std::fprintf(stderr, "quenzitCore: unreadable request\n");
        return;
    }
    const std::string method = request.value("method", "");
    const std::string id = request.value("id", "");
    // The count goes up with each readable request and carries on across a reload: after three
    // requests, a new sequence starts at its fourth entry, or at its last if it is shorter.
    const MethodControl* control = control_.current().method(method, received_[method]++);
    if (control && control->crash) {
        std::fprintf(stderr, "quenzitCore: crashing on %s as asked\n", method.c_str());
        std::fflush(stderr);
        std::_Exit(70);
    }
    // The model is not asked either, so the request leaves no trace in its state.
    if (control && control->noReply)
        return;
    // A control for this very request outranks the timetable.
    if (method == "asyncTestDelay" && !control && control_.current().delayTests) {
        queueDelayTest(id, request.contains("data") ? request["data"] : Json());
        return;
    }

    // The model runs even when the reply is scripted, so that its state changes as usual.
    KernelReply reply = model_.handle(method, request.contains("data") ? request["data"] : Json());
    if (method == "setupConfig")
        recordLoad();
    if (control) {
        // A scripted reply first counts as a success; an explicit code is applied after it and
        // wins, and wrongKind works on the data that results.
        if (control->reply) {
            reply.data = *control->reply;
            reply.code = 0;
        }
        if (control->code)
            reply.code = *control->code;
        if (control->wrongKind)
            reply.data = otherKind(reply.data);
        if (control->delayMs > 0)
            reply.delayMs = control->delayMs;
    }
    // A delayed answer may run after a reload has replaced the control, so the timer keeps its own
    // copy.
    const MethodControl controlCopy = control ? *control : MethodControl {};
    if (reply.delayMs > 0) {
        QTimer::singleShot(reply.delayMs, this,
            [this, method, id, reply, controlCopy] { answer(method, id, reply, &controlCopy); });
    } else {
        answer(method, id, std::move(reply), &controlCopy);
    }
}

void KernelLink::answer(
    const std::string& method, const std::string& id, KernelReply reply, const MethodControl* control)
{
    // Events raised by the request (a delay result, a loaded provider) go out before its reply.
    flushEvents();
    if (control->raw) {
        std::string text = *control->raw;
        // The search goes on behind the inserted id, so an id that itself holds "{id}" is not
        // expanded again.
        for (std::size_t at = text.find("{id}"); at != std::string::npos;
             at = text.find("{id}", at + id.size()))
            text.replace(at, 4, id);
        if (control->padTo > text.size())
            text.append(control->padTo - text.size(), 'x');
        write(text);
    } else {
        Json message = {{"method", method}, {"data", reply.data}, {"id", id}, {"code", reply.code}};
        std::string text = message.dump();
        if (control->padTo > text.size()) {
            // "pad" is ignored by the reader; 10 characters go to the key, quotes and comma.
            const std::size_t fill = control->padTo - text.size() - 10;
            message["pad"] = std::string(fill, 'x');
            text = message.dump();
        }
        write(text);
    }
    if (reply.crashAfter) {
        // _Exit drops whatever Qt still buffers, so the reply is pushed out first, with up to a
        // second to wait.
        socket_.flush();
        socket_.waitForBytesWritten(1000);
        std::fprintf(stderr, "quenzitCore: crash requested\n");
        std::fflush(stderr);
        std::_Exit(70);
    }
}

void KernelLink::queueDelayTest(const std::string& id, const Json& data)
{
    Json params = data.is_string() ? Json::parse(data.get<std::string>(), nullptr, false) : data;
    if (!params.is_object())
        params = Json::object();
    pendingDelayTests_.push_back({id, params.value("proxy-name", ""), params.value("test-url", "")});
    startDelayTests();
}

void KernelLink::startDelayTests()
{
    const auto& timetable = control_.current().delayTests;
    if (!timetable)
        return;
    // Runs on each arrival and each finish. With a limit of 2 and three tests of 200 ms, the third
    // starts at 200 ms and ends at 400 ms.
    while (!pendingDelayTests_.empty() && (timetable->limit == 0 || runningDelayTests_ < timetable->limit)) {
        PendingDelayTest test = std::move(pendingDelayTests_.front());
        pendingDelayTests_.pop_front();
        ++runningDelayTests_;
        // A value of 120 is both time and result; -1, null and "silent" take the usual latency.
        Json value = timetable->latencyMs;
        int takes = timetable->latencyMs;
        if (auto it = timetable->values.find(test.proxyName); it != timetable->values.end()) {
            value = it->second;
            if (value.is_number_integer() && value.get<int>() > 0)
                takes = value.get<int>();
        }
        QTimer::singleShot(std::max(takes, 0), this, [this, test = std::move(test), value] {
            // The slot is freed for a silent test too; otherwise the call below would see the
            // limit still reached.
            --runningDelayTests_;
            if (!(value.is_string() && value.get<std::string>() == "silent")) {
                const Json delay = {{"name", test.proxyName}, {"url", test.testUrl}, {"value", value}};
                sendEvent({"delay", delay});
                write(
                    Json {{"method", "asyncTestDelay"}, {"data", delay.dump()}, {"id", test.id}, {"code", 0}}
                        .dump());
            }
            startDelayTests();
        });
    }
}

void KernelLink::write(const std::string& message)
{
    char header[QZ_IPC_WIRE_HEADER_SIZE];
    const auto length = uint32_t(message.size());
    // Most significant byte first, the order in which read() puts a length together.
    header[0] = char((length >> 24) & 0xff);
    header[1] = char((length >> 16) & 0xff);
    header[2] = char((length >> 8) & 0xff);
    header[3] = char(length & 0xff);
    socket_.write(header, sizeof header);
    socket_.write(message.data(), qint64(message.size()));
}

void KernelLink::sendEvent(const KernelEvent& event)
{
    // Events share the envelope of replies; the empty id shows that no request is being answered.
    write(Json {{"method", "message"}, {"data", {{"type", event.type}, {"data", event.data}}}, {"id", ""},
        {"code", 0}}
              .dump());
}

void KernelLink::flushEvents()
{
    for (const auto& event : model_.takeEvents())
        sendEvent(event);
}

} // namespace quenzit::kernel
