#include "views/quick_window_host.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace quenzit {

QuickWindowHost::QuickWindowHost(QQuickWindow* window, QObject* parent)
    : QObject(parent)
    , window_(window)
{
    if (window_)
        window_->installEventFilter(this);
}

void QuickWindowHost::resize(double width, double height)
{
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
    if (watched == window_ && event->type() == QEvent::Close && preventClose_ && !closing_) {
        event->ignore();
        emit closeRequested();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quenzit
