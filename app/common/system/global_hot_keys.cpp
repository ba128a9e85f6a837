/*
 * Translates key codes and modifiers into the values Windows hot keys use, and provides a hot key
 * service that records registrations instead of asking the system. Key codes are USB HID usages,
 * either bare or with the keyboard page in the upper bits. In the recording service,
 * unregisterAll() and registerHotKey() first go through wait(), which suspends them while calls
 * are held, and release() lets them continue. Until then press() and registered() still see the
 * old registrations.
 */
#include "common/system/global_hot_keys.h"

#include "common/time/completer.h"

#include <stdexcept>

namespace quenzit {

namespace {

constexpr std::int64_t kHidKeyboardPage = 0x70000;

// A physical key code within the keyboard page becomes its bare usage.
std::int64_t hidUsageOfKey(std::int64_t key)
{
    // 0x70004 becomes 0x04, the letter A. A bare 0x04, or a code outside the page, passes
    // unchanged.
    if (key >= kHidKeyboardPage && key < kHidKeyboardPage + 0x10000)
        return key - kHidKeyboardPage;
    return key;
}

} // namespace

// Blocks of keys that run in the same order in both numberings are shifted by their offset; the
// rest are looked up one by one. A key found in neither way gives nullopt.
std::optional<std::uint32_t> windowsVirtualKey(std::int64_t key)
{
    const std::int64_t usage = hidUsageOfKey(key);
    // Virtual keys of letters and digits equal their ASCII codes, capitals for letters: usage 0x06
    // is 'A' + 2, which is 'C'.
    if (usage >= 0x04 && usage <= 0x1D) // a..z
        return std::uint32_t('A' + (usage - 0x04));
    if (usage >= 0x1E && usage <= 0x26) // 1..9
        return std::uint32_t('1' + (usage - 0x1E));
    // HID places 0 after 9, while ASCII has it before 1, so it cannot share the shift above.
    if (usage == 0x27)
        return std::uint32_t('0');
    // F5 is usage 0x3E, four past F1, and gives 0x70 + 4 = 0x74.
    if (usage >= 0x3A && usage <= 0x45) // F1..F12
        return std::uint32_t(0x70 + (usage - 0x3A));
    // The virtual keys run on from F12 at 0x7B to F13 at 0x7C, but the usages leave a gap, hence a
    // second block.
    if (usage >= 0x68 && usage <= 0x73) // F13..F24
        return std::uint32_t(0x7C + (usage - 0x68));
    if (usage >= 0x59 && usage <= 0x61) // keypad 1..9
        return std::uint32_t(0x61 + (usage - 0x59));
    // Enter and keypad Enter both give 0x0D, so the result does not tell them apart. The
    // punctuation entries follow the US layout.
    static const std::map<std::int64_t, std::uint32_t> others {
        {0x28, 0x0D}, // Enter
        {0x29, 0x1B}, // Escape
        {0x2A, 0x08}, // Backspace
        {0x2B, 0x09}, // Tab
        {0x2C, 0x20}, // Space
        {0x2D, 0xBD}, // -
        {0x2E, 0xBB}, // =
        {0x2F, 0xDB}, // [
        {0x30, 0xDD}, // ]
        {0x31, 0xDC}, // backslash
        {0x33, 0xBA}, // ;
        {0x34, 0xDE}, // '
        {0x35, 0xC0}, // `
        {0x36, 0xBC}, // ,
        {0x37, 0xBE}, // .
        {0x38, 0xBF}, // /
        {0x39, 0x14}, // Caps Lock
        {0x46, 0x2C}, // Print Screen
        {0x47, 0x91}, // Scroll Lock
        {0x48, 0x13}, // Pause
        {0x49, 0x2D}, // Insert
        {0x4A, 0x24}, // Home
        {0x4B, 0x21}, // Page Up
        {0x4C, 0x2E}, // Delete
        {0x4D, 0x23}, // End
        {0x4E, 0x22}, // Page Down
        {0x4F, 0x27}, // Right
        {0x50, 0x25}, // Left
        {0x51, 0x28}, // Down
        {0x52, 0x26}, // Up
        {0x53, 0x90}, // Num Lock
        {0x54, 0x6F}, // keypad /
        {0x55, 0x6A}, // keypad *
        {0x56, 0x6D}, // keypad -
        {0x57, 0x6B}, // keypad +
        {0x58, 0x0D}, // keypad Enter
        {0x62, 0x60}, // keypad 0
        {0x63, 0x6E}, // keypad .
    };
    const auto found = others.find(usage);
    if (found == others.end())
        return std::nullopt;
    return found->second;
}

std::uint32_t windowsHotKeyModifiers(const std::set<KeyboardModifier>& modifiers)
{
    std::uint32_t flags = 0;
    // Each modifier adds its own bit: control with shift gives 0x0002 | 0x0004 = 0x0006.
    for (const KeyboardModifier modifier : modifiers) {
        switch (modifier) {
        case KeyboardModifier::alt:
            flags |= 0x0001; // MOD_ALT
            break;
        case KeyboardModifier::control:
            flags |= 0x0002; // MOD_CONTROL
            break;
        case KeyboardModifier::shift:
            flags |= 0x0004; // MOD_SHIFT
            break;
        case KeyboardModifier::meta:
            flags |= 0x0008; // MOD_WIN
            break;
        // Windows has no hot key flag for these two, so they are dropped; a set of only these
        // gives 0.
        case KeyboardModifier::capsLock:
        case KeyboardModifier::fn:
            break;
        }
    }
    return flags;
}

QCoro::Task<> RecordingHotKeyService::wait()
{
    if (!hold_)
        co_return;
    Completer<bool> answer;
    // The stored answer keeps a copy of the completer, so release() can complete the future this
    // coroutine awaits.
    waiting_.push_back([answer]() mutable { answer.safeComplete(true); });
    co_await answer.future();
}

void RecordingHotKeyService::release()
{
    // Answers may queue new calls; those wait for the next release.
    auto answers = std::exchange(waiting_, {});
    for (auto& answer : answers)
        answer();
}

QCoro::Task<> RecordingHotKeyService::unregisterAll()
{
    // Counted before the wait, so a held call already shows in the count.
    ++unregisterCalls_;
    co_await wait();
    hotKeys_.clear();
}

QCoro::Task<> RecordingHotKeyService::registerHotKey(
    HotKeyRegistration registration, std::function<void()> onKeyDown)
{
    co_await wait();
    // Checked after the wait, so a key refused while the call was held is refused too. The
    // exception leaves the existing registrations as they were.
    if (refusedKeys.contains(registration.key))
        throw std::runtime_error("hotkey already registered by another program");
    // Copied first, because the next line moves the registration away. An id already present gets
    // its entry replaced.
    const std::string id = registration.id;
    hotKeys_[id] = {std::move(registration), std::move(onKeyDown)};
}

bool RecordingHotKeyService::press(std::int64_t key, const std::set<KeyboardModifier>& modifiers)
{
    for (const auto& [id, entry] : hotKeys_) {
        // The modifiers must match exactly: control with shift does not trigger a hot key on
        // control alone. Keys are compared as given, so 0x70004 and 0x04 differ here.
        if (entry.first.key == key && entry.first.modifiers == modifiers) {
            // A copy: the handler may change the registrations.
            auto handler = entry.second;
            handler();
            // Leaves at once, since the handler may have changed the map being walked; at most one
            // handler runs per press.
            return true;
        }
    }
    return false;
}

std::vector<HotKeyRegistration> RecordingHotKeyService::registered() const
{
    std::vector<HotKeyRegistration> result;
    for (const auto& [id, entry] : hotKeys_)
        result.push_back(entry.first);
    return result;
}

} // namespace quenzit
