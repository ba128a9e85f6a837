/*
 * Pauses a window's drawing by swallowing its update requests in an event filter, and asks for a
 * new frame on restart since the swallowed requests are gone.
 */
#include "views/quick_window_frames.h"

#include <QEvent>
#include <QQuickWindow>

namespace quenzit {

QuickWindowFrames::QuickWindowFrames(QQuickWindow* window, QObject* parent)
    : QObject(parent)
    , window_(window)
{
    if (window_)
        window_->installEventFilter(this);
}

void QuickWindowFrames::stopFrames()
{
    stopped_ = true;
}

void QuickWindowFrames::restartFrames()
{
    stopped_ = false;
    if (window_)
        window_->requestUpdate();
}

bool QuickWindowFrames::eventFilter(QObject* watched, QEvent* event)
{
    // Other events, such as input and resize, still reach the window while frames are stopped.
    if (stopped_ && watched == window_ && event->type() == QEvent::UpdateRequest)
        return true;
    return QObject::eventFilter(watched, event);
}

} // namespace quenzit
