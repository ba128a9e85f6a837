/*
 * Carries out window commands on a Qt Quick window and turns its Qt events into WindowEvent calls
 * to the listeners. Calls that need the window do nothing or return an empty value once it is
 * gone, as the guarded pointer clears itself. An event filter sees close, state, resize and move
 * events, while focus comes from activeChanged. Resizes and moves are told at once, and a timer
 * for each tells the settled form later.
 */
#include "views/quick_window_host.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace quenzit {

QuickWindowHost::QuickWindowHost(QQuickWindow* window, QObject* parent)
    : QObject(parent)
    , window_(window)
{
    resizeSettle_.setSingleShot(true);
    resizeSettle_.setInterval(kSettleDelayMs);
    moveSettle_.setSingleShot(true);
    moveSettle_.setInterval(kSettleDelayMs);
    connect(&resizeSettle_, &QTimer::timeout, this, [this] { tell(WindowEvent::resized); });
    connect(&moveSettle_, &QTimer::timeout, this, [this] { tell(WindowEvent::moved); });
    // Slots run in the order they were connected, so listeners hear of a close request before any
    // slot connected to the signal after construction.
    connect(this, &QuickWindowHost::closeRequested, this, [this] { tell(WindowEvent::close); });
    if (!window_)
        return;
    // The starting state is kept so that the first state event is compared with what the window
    // really was.
    states_ = window_->windowStates();
    window_->installEventFilter(this);
    connect(window_, &QWindow::activeChanged, this,
        [this] { tell(window_ && window_->isActive() ? WindowEvent::focus : WindowEvent::blur); });
}

QuickWindowHost* QuickWindowHost::of(QQuickWindow* window)
{
    if (!window)
        return nullptr;
    // Only direct children are searched, so a host constructed with another parent is not found
    // and a second one is made. The new host is the window's child, which lets later calls find it
    // and ends it with the window.
    if (auto* host = window->findChild<QuickWindowHost*>(QString(), Qt::FindDirectChildrenOnly))
        return host;
    return new QuickWindowHost(window, window);
}

void QuickWindowHost::addListener(WindowEventListener* listener)
{
    // Adding a listener twice has no effect, so it hears each event once. The pointers are not
    // owned: a listener must be removed before it is destroyed.
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void QuickWindowHost::removeListener(WindowEventListener* listener)
{
    std::erase(listeners_, listener);
}

void QuickWindowHost::tell(WindowEvent event)
{
    // Listeners may add or remove others while being told, so the loop walks a copy. One removed
    // meanwhile is skipped by the check below, and one added meanwhile hears only later events.
    const std::vector<WindowEventListener*> listeners = listeners_;
    for (WindowEventListener* listener : listeners) {
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
            listener->onWindowEvent(event);
    }
}

void QuickWindowHost::stateChanged(Qt::WindowStates before, Qt::WindowStates after)
{
    const auto has = [](Qt::WindowStates states, Qt::WindowState state) { return states.testFlag(state); };
    // Minimizing is told alone, whatever other flags change with it. Going from maximized to
    // minimized gives just minimize; going back gives restore and then maximize, because the
    // maximized flag returns as well.
    if (!has(before, Qt::WindowMinimized) && has(after, Qt::WindowMinimized)) {
        tell(WindowEvent::minimize);
        return;
    }
    if (has(before, Qt::WindowMinimized) && !has(after, Qt::WindowMinimized))
        tell(WindowEvent::restore);
    if (has(before, Qt::WindowFullScreen) != has(after, Qt::WindowFullScreen))
        tell(has(after, Qt::WindowFullScreen) ? WindowEvent::enterFullScreen : WindowEvent::leaveFullScreen);
    if (has(before, Qt::WindowMaximized) != has(after, Qt::WindowMaximized))
        tell(has(after, Qt::WindowMaximized) ? WindowEvent::maximize : WindowEvent::unmaximize);
}

ScreenPoint QuickWindowHost::position() const
{
    if (!window_)
        return {};
    return {double(window_->x()), double(window_->y())};
}

WindowGeometrySize QuickWindowHost::size() const
{
    if (!window_)
        return {};
    return {double(window_->width()), double(window_->height())};
}

bool QuickWindowHost::isMaximized() const
{
    return window_ && window_->windowStates().testFlag(Qt::WindowMaximized);
}

void QuickWindowHost::maximize()
{
    if (window_)
        window_->showMaximized();
}

void QuickWindowHost::unmaximize()
{
    // showNormal leaves full screen and the minimized state too, not just the maximized one.
    if (window_)
        window_->showNormal();
}

void QuickWindowHost::minimize()
{
    if (window_)
        window_->showMinimized();
}

bool QuickWindowHost::isAlwaysOnTop() const
{
    return window_ && window_->flags().testFlag(Qt::WindowStaysOnTopHint);
}

void QuickWindowHost::setAlwaysOnTop(bool onTop)
{
    if (window_)
        window_->setFlag(Qt::WindowStaysOnTopHint, onTop);
}

void QuickWindowHost::startDragging()
{
    if (window_)
        window_->startSystemMove();
}

void QuickWindowHost::resize(double width, double height)
{
    // Rounds to the nearest pixel where a plain cast would cut off: 799.6 becomes 800, not 799.
    if (window_)
        window_->resize(int(std::lround(width)), int(std::lround(height)));
}

void QuickWindowHost::setMinimumSize(double width, double height)
{
    if (window_)
        window_->setMinimumSize(QSize(int(std::lround(width)), int(std::lround(height))));
}

void QuickWindowHost::setFrameless(bool frameless)
{
    if (window_)
        window_->setFlag(Qt::FramelessWindowHint, frameless);
}

void QuickWindowHost::setMaximizable(bool maximizable)
{
    if (window_)
        window_->setFlag(Qt::WindowMaximizeButtonHint, maximizable);
}

void QuickWindowHost::move(double left, double top)
{
    // setPosition places the window without its frame, as x() and y() in position() report it, so
    // a position read there can be given back here.
    if (window_)
        window_->setPosition(int(std::lround(left)), int(std::lround(top)));
}

void QuickWindowHost::setPreventClose(bool prevent)
{
    preventClose_ = prevent;
}

std::vector<DisplayRect> QuickWindowHost::displays() const
{
    std::vector<DisplayRect> result;
    const auto add = [&result](const QScreen* screen) {
        const QRect visible = screen->availableGeometry();
        const QRect full = screen->geometry();
        result.push_back(
            {double(visible.left()), double(visible.top()), double(full.width()), double(full.height())});
    };
    const QScreen* primary = QGuiApplication::primaryScreen();
    // The primary screen goes first, and the loop below skips it so that it is listed once.
    if (primary)
        add(primary);
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary)
            add(screen);
    }
    return result;
}

std::optional<ScreenPoint> QuickWindowHost::pointer() const
{
    const QPoint position = QCursor::pos();
    return ScreenPoint {double(position.x()), double(position.y())};
}

void QuickWindowHost::show()
{
    if (window_)
        window_->show();
}

void QuickWindowHost::focus()
{
    if (!window_)
        return;
    // Raising changes the stacking order only; keyboard focus needs the separate request, which
    // the platform may decline.
    window_->raise();
    window_->requestActivate();
}

void QuickWindowHost::hide()
{
    if (window_)
        window_->hide();
}

void QuickWindowHost::close()
{
    if (!window_)
        return;
    // Lets the close event through the filter even while closing is prevented. It is cleared again
    // afterwards so that a later close by the user is still held back.
    closing_ = true;
    window_->close();
    closing_ = false;
}

bool QuickWindowHost::isVisible() const
{
    return window_ && window_->isVisible();
}

bool QuickWindowHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != window_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Close:
        // Ignoring the event keeps the window open, and returning true keeps it from the window's
        // own handler. Whoever hears closeRequested can then call close() to go through with it.
        if (preventClose_ && !closing_) {
            event->ignore();
            emit closeRequested();
            return true;
        }
        break;
    case QEvent::WindowStateChange: {
        // The event arrives after the window has its new state, so the former one has to come from
        // states_, which is updated before listeners are told.
        const Qt::WindowStates before = states_;
        states_ = window_->windowStates();
        stateChanged(before, states_);
        break;
    }
    case QEvent::Resize:
        tell(WindowEvent::resize);
        // Each event starts the 250 ms wait over: resizes at 0, 100 and 200 ms give three resize
        // events and a single resized at about 450 ms.
        resizeSettle_.start();
        break;
    case QEvent::Move:
        tell(WindowEvent::move);
        moveSettle_.start();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quenzit
