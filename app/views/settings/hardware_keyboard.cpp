/*
 * An event filter on the application turns Qt key events into down, repeat and up events with a
 * physical key, and hands them to the registered handlers. Each KeyboardListener registers one
 * handler for its lifetime and passes the events on as a QML signal. The held keys are updated
 * before the handlers run, so a key is already listed at its own "down" and already gone at its
 * "up".
 */
#include "views/settings/hardware_keyboard.h"

#include "core/settings/physical_keys.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

#include <algorithm>

namespace quenzit {

QtHardwareKeyboard& QtHardwareKeyboard::instance()
{
    // Never deleted, so a listener destroyed late in shutdown can still remove its handler. The
    // first use must come after the QGuiApplication exists, since the constructor installs the
    // filter only then.
    static QtHardwareKeyboard* keyboard = new QtHardwareKeyboard;
    return *keyboard;
}

QtHardwareKeyboard::QtHardwareKeyboard()
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        app->installEventFilter(this);
        // Keys released while another window has the focus never reach the app.
        connect(app, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
            if (!window)
                held_.clear();
        });
    }
}

int QtHardwareKeyboard::addHandler(Handler handler)
{
    // Handles count up from 1, so the map's order is the order of registration.
    const int handle = nextHandle_++;
    handlers_[handle] = std::move(handler);
    return handle;
}

void QtHardwareKeyboard::removeHandler(int handle)
{
    handlers_.erase(handle);
}

bool QtHardwareKeyboard::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // A key event passes the filter once for its window and again for each item it reaches;
    // only the window's pass counts.
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && qobject_cast<QWindow*>(watched)) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const std::uint32_t physical = physicalKeyOf(key->nativeScanCode(), key->key());
        if (physical != 0) {
            KeyboardKeyEvent told {physical, KeyEventKind::down};
            if (type == QEvent::KeyRelease) {
                // Auto-repeat sends release and press pairs; the key stays held.
                if (key->isAutoRepeat())
                    return false;
                told.kind = KeyEventKind::up;
                std::erase(held_, physical);
            } else if (key->isAutoRepeat()
                || std::find(held_.begin(), held_.end(), physical) != held_.end()) {
                // A second press of a held key is a repeat even without the auto-repeat flag,
                // which keeps duplicates out of held_. An auto-repeat for a key forgotten on focus
                // loss is told as a repeat and does not make it held again.
                told.kind = KeyEventKind::repeat;
            } else {
                held_.push_back(physical);
            }
            tell(told);
        }
    }
    // The base filter returns false, so the event still reaches its target; the keyboard only
    // observes.
    return QObject::eventFilter(watched, event);
}

void QtHardwareKeyboard::tell(const KeyboardKeyEvent& event)
{
    // A handler may remove itself (the recorder closing on Enter).
    std::vector<Handler> handlers;
    // Copies are called, so erasing an entry neither breaks the loop nor destroys the function
    // that is running.
    for (const auto& [handle, handler] : handlers_)
        handlers.push_back(handler);
    for (const Handler& handler : handlers)
        handler(event);
}

KeyboardListener::KeyboardListener(QObject* parent)
    : QObject(parent)
{
    handle_ = QtHardwareKeyboard::instance().addHandler([this](const KeyboardKeyEvent& event) {
        QVariantList held;
        // A double holds every 32-bit integer exactly, so no key changes on its way to QML.
        for (std::uint32_t key : QtHardwareKeyboard::instance().heldKeys())
            held.append(double(key));
        const QString kind = event.kind == KeyEventKind::up ? QStringLiteral("up")
            : event.kind == KeyEventKind::repeat            ? QStringLiteral("repeat")
                                                            : QStringLiteral("down");
        emit keyEvent(double(event.physicalKey), kind, held);
    });
}

KeyboardListener::~KeyboardListener()
{
    QtHardwareKeyboard::instance().removeHandler(handle_);
}

} // namespace quenzit
