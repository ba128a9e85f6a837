/*
 * Works out where the main window opens and drives its start, show, hide and close through a
 * WindowHost. init claims the single instance before anything else, then registers the URL scheme
 * and prepares the window if a host is attached. Showing and hiding also resume and pause
 * rendering, with or without a host.
 */
#include "core/shell/window.h"

#include "common/system/process_control.h"
#include "common/system/url_scheme.h"
#include "core/startup/instance_start.h"

namespace quenzit {

WindowPlacement windowPosition(
    const WindowProps& props, const std::vector<DisplayRect>& displays, std::optional<ScreenPoint> pointer)
{
    // A missing coordinate counts as 0, so only a pair that comes out as (0, 0) is centred; left
    // unset with top 50 is still a stored position.
    const double left = props.left.value_or(0);
    const double top = props.top.value_or(0);
    const double right = left + props.width;
    const double bottom = top + props.height;

    if (left == 0 && top == 0) {
        // With no display to centre on, the default placement is keep and the window is not moved.
        if (displays.empty())
            return {};
        const DisplayRect* display = &displays.front();
        if (pointer) {
            for (const DisplayRect& candidate : displays) {
                if (candidate.contains(pointer->x, pointer->y)) {
                    display = &candidate;
                    break;
                }
            }
        }
        const WindowSize size = windowSize(props);
        // A window of 800 by 600 on a 1920 by 1080 display at (0, 0) lands at (560, 240), half of
        // the space left over on each axis.
        return {WindowPlacement::Kind::centre, display->left + (display->width - size.width) / 2,
            display->top + (display->height - size.height) / 2};
    }
    for (const DisplayRect& display : displays) {
        // One corner is enough, so a window may reopen partly off a display.
        if (display.contains(left, top) || display.contains(right, bottom))
            return {WindowPlacement::Kind::move, left, top};
    }
    return {};
}

Window::Window(Collaborators collaborators)
    : c_(std::move(collaborators))
{ }

Window& Window::instance()
{
    static Window window({[] { return InstanceStart::instance().claim(); },
        [] { Protocol::instance().registerScheme(); }, exitProcess, render(), commonPrint()});
    return window;
}

bool Window::init(const WindowProps& props)
{
    if (!c_.claimInstance()) {
        c_.exitProcess(0);
        return false;
    }
    c_.registerScheme();
    pending_ = props;
    if (host_)
        prepare(*host_, props);
    return true;
}

void Window::attach(WindowHost* host)
{
    host_ = host;
    if (host_ && pending_)
        prepare(*host_, *pending_);
}

void Window::prepare(WindowHost& host, const WindowProps& props)
{
    pending_.reset();
    const WindowSize size = windowSize(props);
    host.setMinimumSize(kMinimumWidth, kMinimumHeight);
    host.resize(size.width, size.height);
    host.setFrameless(true);
    host.setMaximizable(true);
    const WindowPlacement placement = windowPosition(props, host.displays(), host.pointer());
    if (placement.kind != WindowPlacement::Kind::keep)
        host.move(placement.left, placement.top);
    host.setPreventClose(true);
}

void Window::show()
{
    c_.render.resume();
    if (!host_)
        return;
    host_->show();
    host_->focus();
}

void Window::hide()
{
    c_.render.pause();
    if (host_)
        host_->hide();
}

void Window::close()
{
    if (host_)
        host_->close();
}

bool Window::isVisible()
{
    // Without a host the window counts as not visible.
    const bool visible = host_ && host_->isVisible();
    c_.print.log(std::string("window visible check: ") + (visible ? "true" : "false"));
    return visible;
}

} // namespace quenzit
