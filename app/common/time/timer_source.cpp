/*
 * Wraps QTimer in handles and sends their callbacks through one guard. A timeout reaches fire(),
 * which calls runGuarded(); that drops the callback once callbacks have ended and passes a thrown
 * error to the shared handler. The handler and the ended flag are process-wide, so they also apply
 * to timers already started.
 */
#include "common/time/timer_source.h"

#include <QTimer>

namespace quenzit {

namespace {

std::function<void(const std::string&)>& uncaughtErrorHandler()
{
    // A function-local static is built on first use, so callers need not care about initialization
    // order.
    static std::function<void(const std::string&)> handler = [](const std::string& message) {
        qWarning("uncaught error in a timer callback: %s", message.c_str());
    };
    return handler;
}

bool& timerCallbacksEnded()
{
    static bool ended = false;
    return ended;
}

void runGuarded(const std::function<void()>& callback)
{
    if (timerCallbacksEnded())
        return;
    try {
        callback();
    } catch (const std::exception& error) {
        uncaughtErrorHandler()(error.what());
    } catch (...) {
        uncaughtErrorHandler()("unknown error");
    }
}

class QtTimer final : public Timer {
public:
    QtTimer(std::chrono::milliseconds interval, bool singleShot, std::function<void()> callback)
        : timer_(new QTimer)
        , callback_(std::move(callback))
    {
        timer_->setSingleShot(singleShot);
        timer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer_, &QTimer::timeout, timer_, [this] { fire(); });
        timer_->start(interval);
    }

    ~QtTimer() override
    {
        // Disconnected first, so a QTimer that lives on until deleteLater() runs can no longer
        // call into this destroyed object.
        timer_->disconnect();
        timer_->stop();
        // A callback may drop its own handle; the QTimer is still emitting then.
        if (firing_ > 0)
            timer_->deleteLater();
        else
            delete timer_;
    }

    void cancel() override { timer_->stop(); }
    bool isActive() const override { return timer_->isActive(); }

private:
    void fire()
    {
        // Copied first: the callback may destroy this object and with it callback_.
        auto callback = callback_;
        // Expires with this object, which tells the code after the callback whether the members
        // still exist.
        std::weak_ptr<bool> alive = alive_;
        ++firing_; // a count: a callback may run a nested event loop that fires again
        runGuarded(callback);
        // After the handle is destroyed in its own callback, touching firing_ would write to freed
        // memory.
        if (!alive.expired())
            --firing_;
    }

    QTimer* timer_;
    std::function<void()> callback_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    int firing_ = 0;
};

} // namespace

std::unique_ptr<Timer> QtTimerSource::startSingleShot(
    std::chrono::milliseconds delay, std::function<void()> callback)
{
    return std::make_unique<QtTimer>(delay, true, std::move(callback));
}

std::unique_ptr<Timer> QtTimerSource::startPeriodic(
    std::chrono::milliseconds interval, std::function<void()> callback)
{
    return std::make_unique<QtTimer>(interval, false, std::move(callback));
}

void QtTimerSource::runAfter(std::chrono::milliseconds delay, std::function<void()> callback)
{
    // With no handle to hold it, the callback lives in the lambda that Qt keeps until the shot.
    QTimer::singleShot(delay, Qt::PreciseTimer, [callback = std::move(callback)] { runGuarded(callback); });
}

void endTimerCallbacks()
{
    timerCallbacksEnded() = true;
}

void setUncaughtTimerErrorHandler(std::function<void(const std::string& message)> handler)
{
    // An empty function is ignored and the previous handler stays, because calling an empty
    // std::function throws.
    if (handler)
        uncaughtErrorHandler() = std::move(handler);
}

void reportUncaughtError(const std::string& message)
{
    uncaughtErrorHandler()(message);
}

TimerSource& qtTimerSource()
{
    static QtTimerSource source;
    return source;
}

} // namespace quenzit
