#include "core/kernel/core_runner.h"

#include "common/http/request.h"
#include "common/system/kernel_job.h"
#include "common/time/completer.h"
#include "common/time/wait_until.h"
#include "models/kernel/core_event.h"
#include "quenzit/text/line_splitter.h"

#include <QCoreApplication>
#include <QProcess>

#include <memory>
#include <string_view>

#ifndef _WIN32
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace quenzit {

namespace {

// The kernel holds the mixed port and maybe the TUN device: it must not outlive a client that is
// killed or crashes, which never reaches its exit path.
void tieKernelChildToClient(QProcess& child)
{
#ifdef _WIN32
    (void)child;
#else
    const pid_t client = getpid();
    child.setChildProcessModifier([client] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The client may have gone between the fork and the line above.
        if (::getppid() != client)
            ::_exit(1);
    });
#endif
}

// The platform's own way to end a process. A console program on Windows has no window to close,
// so there it is the kill itself.
void askChildToEnd(QProcess& child)
{
#ifdef _WIN32
    child.kill();
#else
    child.terminate();
#endif
}

} // namespace

void CoreRunner::ProcessDeleter::operator()(QProcess* process) const
{
    // Nothing of the old child may reach the runner any more; the object goes once it has ended.
    QObject::disconnect(process, nullptr, nullptr, nullptr);
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    // Owned by the application until it has ended, so a child that outlives the event loop is
    // still reaped and freed when the application goes.
    process->setParent(QCoreApplication::instance());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->kill();
}

CoreRunner::CoreRunner(Collaborators c)
    : service_(c.service)
    , events_(c.events)
    , system_(c.system)
    , helper_(c.helper)
    , paths_(c.paths)
    , timers_(c.timers)
    , log_(std::move(c.log))
{ }

CoreRunner::~CoreRunner() = default;

CoreRunner& CoreRunner::instance()
{
    static CoreRunner runner(Collaborators {CoreService::instance(), CoreEventManager::instance(),
        System::instance(), Request::instance(), AppPath::instance(), qtTimerSource(), consoleCoreLog()});
    return runner;
}

QCoro::Task<bool> CoreRunner::start()
{
    lastFailure_.clear();
    if (process_) {
        auto stopping = shutdown(false);
        co_await std::move(stopping);
    }

    // The kernel can only connect to a pipe server that listens.
    std::function<bool()> ready = [this] { return service_.transport().readyCompleter().isCompleted(); };
    auto readying = waitUntil(timers_, ready, kReadyLimit, kPollInterval);
    if (!co_await std::move(readying)) {
        lastFailure_ = "IPC server not ready within " + std::to_string(kReadyLimit.count()) + " ms";
        log_(LogLevel::error, lastFailure_);
        co_return false;
    }

    // Calls asked from here on are for this kernel: they wait for it rather than end at once.
    service_.kernelStarting();
    auto asking = system_.checkIsAdmin();
    bool byHelper = co_await std::move(asking);
    if (byHelper) {
        const QString pipeName = QString::fromStdString(service_.transport().pipeName());
        auto starting = helper_.startCoreByHelper(pipeName);
        byHelper = co_await std::move(starting);
    }
    if (!byHelper) {
        auto starting = startChild();
        if (!co_await std::move(starting))
            co_return false;
    }

    // A child that ends before it connects never will: the wait ends with it, not at the limit.
    const QProcess* child = process_.get();
    std::function<bool()> settled = [this, child] {
        return service_.isConnected() || (child && process_.get() == child && childEnded_);
    };
    auto connecting = waitUntil(timers_, settled, kConnectLimit, kPollInterval);
    co_await std::move(connecting);
    if (service_.isConnected())
        co_return true;

    if (child && process_.get() == child && childEnded_)
        lastFailure_ = "Core stopped before it connected (" + childEnd_ + ")";
    else
        lastFailure_ = "Core did not connect within " + std::to_string(kConnectLimit.count()) + " ms";
    log_(LogLevel::error, lastFailure_);
    auto stopping = shutdown(false);
    co_await std::move(stopping);
    co_return false;
}

QCoro::Task<bool> CoreRunner::startChild()
{
    ChildProcess child(new QProcess());
    child->setStandardOutputFile(QProcess::nullDevice());
    QProcess* raw = child.get();
    logErrorOutput(*raw);

    Completer<std::optional<QString>> started;
    tieKernelChildToClient(*raw);
    QObject::connect(child.get(), &QProcess::started, child.get(), [this, started, raw]() mutable {
#ifdef _WIN32
        // It still runs without the job; only a killed client would then leave it behind.
        if (!joinKernelJob(raw->processId()))
            log_(LogLevel::warning, "the kernel could not join the client's job");
#else
        (void)raw;
#endif
        started.safeComplete(std::nullopt);
    });
    QObject::connect(child.get(), &QProcess::errorOccurred, child.get(),
        [started, raw](QProcess::ProcessError error) mutable {
            if (error == QProcess::FailedToStart)
                started.safeComplete(raw->errorString());
        });
    QObject::connect(child.get(), &QProcess::finished, child.get(),
        [this, raw](int exitCode, QProcess::ExitStatus status) {
            if (process_.get() != raw)
                return;
            childEnded_ = true;
            childEnd_ = status == QProcess::CrashExit ? std::string("it crashed")
                                                      : "exit code " + std::to_string(exitCode);
        });
    childEnded_ = false;
    childEnd_.clear();
    process_ = std::move(child);
    raw->start(paths_.corePath(), {QString::fromStdString(service_.transport().pipeName())});

    auto waiting = started.future();
    const std::optional<QString> error = co_await std::move(waiting);
    if (!error)
        co_return true;
    if (process_.get() == raw)
        process_.reset();
    lastFailure_ = "Failed to start core process: " + error->toStdString();
    log_(LogLevel::error, lastFailure_);
    events_.sendEvent(CoreEvent {CoreEventType::crash, "core done"});
    co_return false;
}

void CoreRunner::logErrorOutput(QProcess& child)
{
    // Every line of the app log is one line: a panic's trace of many lines written at once would
    // read as one, full of escaped line breaks. So the output is cut into lines, each logged as it
    // ends; a partial line waits for the rest, and what is left when the kernel ends is logged
    // then, also while it is being stopped. Blank lines say nothing.
    auto lines = std::make_shared<LineSplitter>(kErrorLineBytes, [log = log_](const std::string& line) {
        if (!line.empty())
            log(LogLevel::warning, line);
    });
    const auto take = [lines, &child] {
        const QByteArray bytes = child.readAllStandardError();
        lines->feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    };
    QObject::connect(&child, &QProcess::readyReadStandardError, &child, take);
    QObject::connect(&child, &QProcess::finished, &child, [take, lines] {
        take();
        lines->finish();
    });
}

QCoro::Task<std::string> CoreRunner::preload()
{
    auto starting = start();
    const bool connected = co_await std::move(starting);
    co_return connected ? std::string() : lastFailure_;
}

QCoro::Task<bool> CoreRunner::shutdown(bool isUser)
{
    service_.renewShutdownCompleter();
    const Completer<bool> disconnect = service_.shutdownCompleter();
    const bool wasConnected = service_.isConnected();

    // Sent at every shutdown: a kernel the service started is stopped only this way.
    auto stopping = helper_.stopCoreByHelper();
    co_await std::move(stopping);

    service_.transport().disconnected();
    ChildProcess child = std::move(process_);
    // Whatever waits on this kernel ends now, and nothing asked from here on waits for the next.
    service_.kernelEnded();
    // Waited for, so that a restart never meets the old kernel on its ports and an exit never
    // leaves one behind.
    if (child) {
        auto ending = endChild(std::move(child));
        co_await std::move(ending);
    }

    // Nothing was connected, so no disconnect is coming.
    if (!isUser || !wasConnected)
        co_return true;
    std::function<bool()> disconnected = [disconnect] { return disconnect.isCompleted(); };
    auto waiting = waitUntil(timers_, disconnected, kDisconnectLimit, kPollInterval);
    const bool done = co_await std::move(waiting);
    if (!done)
        log_(LogLevel::warning,
            "Core did not disconnect within " + std::to_string(kDisconnectLimit.count()) + " ms");
    co_return done;
}

QCoro::Task<> CoreRunner::endChild(ChildProcess child)
{
    if (child->state() == QProcess::NotRunning)
        co_return;
    askChildToEnd(*child);
    auto stopping = waitForEnd(*child, kStopLimit);
    if (co_await std::move(stopping))
        co_return;
    log_(LogLevel::warning,
        "Core did not end within " + std::to_string(kStopLimit.count()) + " ms of being stopped; killed");
    child->kill();
    auto killing = waitForEnd(*child, kKillLimit);
    co_await std::move(killing);
}

QCoro::Task<bool> CoreRunner::waitForEnd(QProcess& child, std::chrono::milliseconds limit)
{
    if (child.state() == QProcess::NotRunning)
        co_return true;
    Completer<bool> ended;
    const QMetaObject::Connection finished = QObject::connect(
        &child, &QProcess::finished, &child, [ended]() mutable { ended.safeComplete(true); });
    std::unique_ptr<Timer> deadline
        = timers_.startSingleShot(limit, [ended]() mutable { ended.safeComplete(false); });
    auto waiting = ended.future();
    const bool done = co_await std::move(waiting);
    QObject::disconnect(finished);
    co_return done;
}

QCoro::Task<bool> CoreRunner::destroy()
{
    service_.beginClose();
    auto stopping = shutdown(false);
    co_await std::move(stopping);
    service_.close();
    co_return true;
}

} // namespace quenzit
