#pragma once

#include "enum/keyboard_modifier.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quenzit {

// One system-wide hotkey: a physical key (its USB HID usage, or the physical key code 0x70000
// plus the usage) with modifiers.
struct HotKeyRegistration {
    std::string id;
    std::int64_t key = 0;
    std::set<KeyboardModifier> modifiers;

    bool operator==(const HotKeyRegistration&) const = default;
};

// The platform's global hotkeys of this process.
class GlobalHotKeyService {
public:
    virtual ~GlobalHotKeyService() = default;
    virtual QCoro::Task<> unregisterAll() = 0;
    // Raises when the system refuses the combination (another program holds it, say).
    virtual QCoro::Task<> registerHotKey(HotKeyRegistration registration, std::function<void()> onKeyDown)
        = 0;
};

// Windows' virtual-key code of a HID usage; none for keys without one.
std::optional<std::uint32_t> windowsVirtualKey(std::int64_t key);
// Windows' modifier flags (MOD_ALT, MOD_CONTROL, MOD_SHIFT, MOD_WIN); caps lock and fn have none.
std::uint32_t windowsHotKeyModifiers(const std::set<KeyboardModifier>& modifiers);

// The service here: keeps the registrations and fires them when a test, or the shell control,
// presses a combination. Registrations may be made to answer late, to show interleaving.
class RecordingHotKeyService final : public GlobalHotKeyService {
public:
    QCoro::Task<> unregisterAll() override;
    QCoro::Task<> registerHotKey(HotKeyRegistration registration, std::function<void()> onKeyDown) override;

    // Presses the combination; false when nothing is registered for it.
    bool press(std::int64_t key, const std::set<KeyboardModifier>& modifiers);
    std::vector<HotKeyRegistration> registered() const;
    int unregisterCalls() const { return unregisterCalls_; }

    // While held, every call waits until release() answers it (in call order).
    void holdAnswers(bool hold) { hold_ = hold; }
    void release();
    std::size_t waiting() const { return waiting_.size(); }
    // Combinations the system refuses.
    std::set<std::int64_t> refusedKeys;

private:
    QCoro::Task<> wait();

    std::map<std::string, std::pair<HotKeyRegistration, std::function<void()>>> hotKeys_;
    int unregisterCalls_ = 0;
    bool hold_ = false;
    std::vector<std::function<void()>> waiting_;
};

#ifdef _WIN32
// RegisterHotKey without repeats, answered through WM_HOTKEY on the UI thread.
class WindowsHotKeyService final : public GlobalHotKeyService {
public:
    WindowsHotKeyService();
    ~WindowsHotKeyService() override;
    QCoro::Task<> unregisterAll() override;
    QCoro::Task<> registerHotKey(HotKeyRegistration registration, std::function<void()> onKeyDown) override;

private:
    class Filter;
    Filter* filter_;
};
#endif

} // namespace quenzit
