// What the page benchmarks share: the stand-in kernel behind the app's own channel (from
// stand_in_channel.h), frame timing on a real renderer, event-loop passes timed one by one, and
// the process's anonymous memory.
// Header only: each benchmark program compiles it in (a folder without CMakeLists.txt is no
// benchmark of its own).
#pragma once

#include "stand_in_channel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QQuickWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quenzit::bench {

inline double pagePercentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
    return values[at];
}

// The anonymous memory of /proc/self/smaps_rollup in KiB (what the process itself holds: heaps,
// stacks, the pages of its files it has written to); -1 where the file is missing. Not
// Private_Dirty, which also counts the page-cache pages of a freshly built binary's mapped files
// until they are written back, and so falls when the kernel writes them back during a run.
inline long pageAnonymousKb()
{
    QFile file(QStringLiteral("/proc/self/smaps_rollup"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    // A file of /proc reports no size: read it whole.
    long total = -1;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("Anonymous:")) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            total = parts.size() >= 2 ? parts[1].toLong() : -1;
        }
    }
    return total;
}

// Every frame of a window: its work (animation tick to buffer swap, the GUI and render share of
// the single-threaded render loop) and the interval since the previous swap.
class FrameMeter {
public:
    explicit FrameMeter(QQuickWindow* window)
        : window_(window)
    {
        ticked_ = QObject::connect(window, &QQuickWindow::afterAnimating, window, [this] {
            if (!inFrame_) {
                work_.start();
                inFrame_ = true;
            }
            if (onTick)
                onTick();
        });
        swapped_ = QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] {
            if (inFrame_)
                works.push_back(static_cast<double>(work_.nsecsElapsed()) / 1e6);
            inFrame_ = false;
            if (interval_.isValid())
                intervals.push_back(static_cast<double>(interval_.nsecsElapsed()) / 1e6);
            interval_.start();
            swapTimes.push_back(static_cast<double>(since_.nsecsElapsed()) / 1e6);
            if (onSwap)
                onSwap();
        });
        since_.start();
    }
    ~FrameMeter()
    {
        QObject::disconnect(ticked_);
        QObject::disconnect(swapped_);
    }
    FrameMeter(const FrameMeter&) = delete;
    FrameMeter& operator=(const FrameMeter&) = delete;

    // Called at each animation tick (to move the scene) and after each swap.
    std::function<void()> onTick;
    std::function<void()> onSwap;

    std::vector<double> works; // ms per frame
    std::vector<double> intervals; // ms between swaps
    std::vector<double> swapTimes; // ms since the meter started, per swap

private:
    QQuickWindow* window_;
    QMetaObject::Connection ticked_;
    QMetaObject::Connection swapped_;
    QElapsedTimer work_;
    QElapsedTimer interval_;
    QElapsedTimer since_;
    bool inFrame_ = false;
};

// One pass of the event loop over what is due now, without waiting; its time in ms.
inline double pageTimedPass()
{
    QElapsedTimer clock;
    clock.start();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

} // namespace quenzit::bench
