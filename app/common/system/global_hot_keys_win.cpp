/*
 * Registers system-wide hotkeys with Windows and runs a stored callback when one is pressed.
 * Registering a key files its callback in the filter's map under a numeric id; Windows sends that
 * id back in WM_HOTKEY, and the filter looks it up. Registration, removal and the event loop must
 * share one thread, since Windows ties a hotkey without a window to the thread that registered it.
 */
#ifdef _WIN32

#include "common/system/global_hot_keys.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <windows.h>

#include <map>
#include <stdexcept>

namespace quenzit {

// Hotkeys belong to the UI thread (no window): WM_HOTKEY arrives in its message queue.
class WindowsHotKeyService::Filter final : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message != WM_HOTKEY)
            return false;
        const auto found = handlers.find(int(msg->wParam));
        if (found == handlers.end())
            return false;
        // Copied because the callback may call unregisterAll(), which clears the map and would
        // destroy the function while it runs.
        auto handler = found->second;
        handler();
        return true;
    }

    std::map<int, std::function<void()>> handlers;
    int nextId = 1;
};

WindowsHotKeyService::WindowsHotKeyService()
    : filter_(new Filter)
{
    QCoreApplication::instance()->installNativeEventFilter(filter_);
}

WindowsHotKeyService::~WindowsHotKeyService()
{
    for (const auto& [id, handler] : filter_->handlers)
        UnregisterHotKey(nullptr, id);
    // The application object may already be gone at shutdown; otherwise the filter must be
    // detached before it is deleted.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(filter_);
    delete filter_;
}

QCoro::Task<> WindowsHotKeyService::unregisterAll()
{
    for (const auto& [id, handler] : filter_->handlers)
        UnregisterHotKey(nullptr, id);
    filter_->handlers.clear();
    co_return;
}

QCoro::Task<> WindowsHotKeyService::registerHotKey(
    HotKeyRegistration registration, std::function<void()> onKeyDown)
{
    const auto virtualKey = windowsVirtualKey(registration.key);
    if (!virtualKey)
        throw std::runtime_error("hotkey: no virtual key for " + std::to_string(registration.key));
    const UINT modifiers = windowsHotKeyModifiers(registration.modifiers);
    // A combination without a real modifier would take a bare key from every program.
    if (modifiers == 0)
        throw std::runtime_error("hotkey: no modifier");
    // Ids are not reused, even after unregisterAll(). If id 1 is removed and the next key gets 2,
    // a WM_HOTKEY still queued for 1 finds no handler.
    const int id = filter_->nextId++;
    if (!RegisterHotKey(nullptr, id, modifiers | MOD_NOREPEAT, *virtualKey))
        throw std::runtime_error("hotkey: RegisterHotKey failed with " + std::to_string(GetLastError()));
    filter_->handlers[id] = std::move(onKeyDown);
    co_return;
}

} // namespace quenzit

#endif
