#include "back_input.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>

namespace quenzit {

BackInput::BackInput(QObject* parent)
    : QObject(parent)
{ }

BackInput::~BackInput()
{
    detach();
}

void BackInput::detach()
{
    if (window_)
        window_->removeEventFilter(this);
    if (root_)
        root_->removeEventFilter(this);
}

void BackInput::setWindow(QQuickWindow* window)
{
    if (window_ == window)
        return;
    detach();
    window_ = window;
    root_ = window ? window->contentItem() : nullptr;
    // The mouse's button is seen before any item, which would not take it anyway; keys only once
    // they reach the root item, that is, once every item on the focus chain declined them.
    if (window_)
        window_->installEventFilter(this);
    if (root_)
        root_->installEventFilter(this);
    emit windowChanged();
}

void BackInput::setEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    emit enabledChanged();
}

bool BackInput::isBackKey(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers relevant = modifiers & ~Qt::KeypadModifier;
    return (key == Qt::Key_Escape && relevant == Qt::NoModifier)
        || (key == Qt::Key_Left && relevant == Qt::AltModifier) || key == Qt::Key_Back;
}

bool BackInput::isBackButton(Qt::MouseButton button)
{
    return button == Qt::BackButton;
}

bool BackInput::eventFilter(QObject* watched, QEvent* event)
{
    if (!enabled_)
        return false;
    if (watched == window_
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
            || event->type() == QEvent::MouseButtonDblClick)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!isBackButton(mouse->button()))
            return false;
        // One request per click: on the press; the rest of the click goes nowhere.
        if (event->type() == QEvent::MouseButtonPress)
            emit backRequested();
        return true;
    }
    if (watched == root_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!isBackKey(key->key(), key->modifiers()))
            return false;
        emit backRequested();
        return true;
    }
    return false;
}

} // namespace quenzit
