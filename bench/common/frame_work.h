// The work of each frame of a window on the basic (single-threaded) render loop, apart from the
// time a frame spends presenting and from the time the thread waits for a core.
// Header only, like page_bench.h.
//
// A frame runs inside the window's update request: polish, animations, the scene graph's sync and
// its render (building and recording the batches), then the end of the frame, where the OpenGL
// back end runs the recorded commands, the rasteriser draws and the buffer is presented. Without a
// GPU (software OpenGL under Xvfb) that end of the frame is where the pixels are made, so it is
// measured on its own ("present") and left out of the work. Per frame:
//   - interval: from one frame's swap to the next;
//   - wall: the frame's wall time without its end (includes time spent waiting for a core);
//   - cpu: the thread's CPU time from this frame's start to the next one's, without the frame's
//     end: the frame's own work and whatever the GUI thread ran between frames (posted events,
//     timers, deferred deletes), but no waiting;
//   - present: the wall time of the frame's end.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QQuickWindow>

#include <ctime>
#include <functional>
#include <vector>

namespace quenzit::bench {

inline double frameWorkThreadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

class FrameWorkMeter : public QObject {
public:
    explicit FrameWorkMeter(QQuickWindow* window)
        : window_(window)
    {
        clock_.start();
        window->installEventFilter(this);
        // Direct: these run on the GUI thread inside the frame.
        connections_.push_back(QObject::connect(
            window, &QQuickWindow::afterAnimating, this,
            [this] {
                if (onTick)
                    onTick();
            },
            Qt::DirectConnection));
        connections_.push_back(QObject::connect(
            window, &QQuickWindow::afterRendering, this,
            [this] {
                endWall_ = nowMs();
                endCpu_ = frameWorkThreadCpuMs();
            },
            Qt::DirectConnection));
        connections_.push_back(QObject::connect(
            window, &QQuickWindow::frameSwapped, this,
            [this] {
                const double wall = nowMs();
                if (endWall_ >= 0) {
                    pendingPresentCpu_ += frameWorkThreadCpuMs() - endCpu_;
                    presents.push_back(wall - endWall_);
                    swapWall_ = wall;
                }
                if (lastSwap_ >= 0)
                    intervals.push_back(wall - lastSwap_);
                lastSwap_ = wall;
            },
            Qt::DirectConnection));
    }
    ~FrameWorkMeter() override
    {
        window_->removeEventFilter(this);
        for (const QMetaObject::Connection& connection : connections_)
            QObject::disconnect(connection);
    }
    FrameWorkMeter(const FrameWorkMeter&) = delete;
    FrameWorkMeter& operator=(const FrameWorkMeter&) = delete;

    // Called at each animation tick, to move the scene.
    std::function<void()> onTick;

    std::vector<double> intervals; // ms between swaps
    std::vector<double> walls; // ms per frame, wall time without the frame's end
    std::vector<double> cpus; // ms per frame period, thread CPU time without the frame's end
    std::vector<double> presents; // ms per frame's end (command execution, rasterising, swap)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != window_ || event->type() != QEvent::UpdateRequest || inFrame_)
            return false;
        // Deliver the request here so the whole frame lies between the two readings.
        const double startCpu = frameWorkThreadCpuMs();
        if (periodCpu_ >= 0)
            cpus.push_back(startCpu - periodCpu_ - pendingPresentCpu_);
        periodCpu_ = startCpu;
        pendingPresentCpu_ = 0;
        endWall_ = -1;
        swapWall_ = -1;
        const double startWall = nowMs();
        inFrame_ = true;
        static_cast<QObject*>(window_)->event(event);
        inFrame_ = false;
        const double doneWall = nowMs();
        if (endWall_ >= 0 && swapWall_ >= 0)
            walls.push_back((endWall_ - startWall) + (doneWall - swapWall_));
        return true;
    }

private:
    double nowMs() const { return static_cast<double>(clock_.nsecsElapsed()) / 1e6; }

    QQuickWindow* window_;
    std::vector<QMetaObject::Connection> connections_;
    QElapsedTimer clock_;
    bool inFrame_ = false;
    double endWall_ = -1;
    double endCpu_ = 0;
    double swapWall_ = -1;
    double lastSwap_ = -1;
    double periodCpu_ = -1;
    double pendingPresentCpu_ = 0;
};

} // namespace quenzit::bench
