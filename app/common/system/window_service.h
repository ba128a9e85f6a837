#pragma once

#include "common/system/window_host.h"

namespace quenzit {

// What the window reports. "resized" and "moved" mark the end of a resize or a move; "resize" and
// "move" arrive while it goes on.
enum class WindowEvent {
    close,
    focus,
    blur,
    maximize,
    unmaximize,
    minimize,
    restore,
    resize,
    resized,
    move,
    moved,
    enterFullScreen,
    leaveFullScreen,
    docked,
    undocked,
};

class WindowEventListener {
public:
    virtual ~WindowEventListener() = default;
    virtual void onWindowEvent(WindowEvent event) = 0;
};

struct WindowGeometrySize {
    double width = 0;
    double height = 0;
    bool operator==(const WindowGeometrySize&) const = default;
};

// The window operations of the window manager and the title bar, over the main window. The
// toolkit's window implements it; tests use a recording one. A close request arrives as the
// event "close" while the window refuses to close by itself.
class WindowService {
public:
    virtual ~WindowService() = default;

    virtual void addListener(WindowEventListener* listener) = 0;
    virtual void removeListener(WindowEventListener* listener) = 0;

    // The top-left corner on the screen.
    virtual ScreenPoint position() const = 0;
    virtual WindowGeometrySize size() const = 0;
    virtual bool isMaximized() const = 0;
    virtual void maximize() = 0;
    virtual void unmaximize() = 0;
    virtual void minimize() = 0;
    virtual bool isAlwaysOnTop() const = 0;
    virtual void setAlwaysOnTop(bool onTop) = 0;
    // Hands the pressed pointer to the window system, which moves the window with it.
    virtual void startDragging() = 0;
};

} // namespace quenzit
