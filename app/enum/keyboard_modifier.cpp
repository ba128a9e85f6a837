/*
 * Maps modifiers to physical key codes and back. The reverse search walks the same arrays that the
 * forward mapping returns, and the hotkey filter builds on that search, so a key added to an array
 * is recognised in both directions.
 */
#include "enum/keyboard_modifier.h"

#include <algorithm>
#include <array>

namespace quenzit {

namespace {

constexpr std::array<std::uint32_t, 2> kAltKeys {0x700E2, 0x700E6};
constexpr std::array<std::uint32_t, 1> kCapsLockKeys {0x70039};
constexpr std::array<std::uint32_t, 2> kControlKeys {0x700E0, 0x700E4};
constexpr std::array<std::uint32_t, 1> kFnKeys {kFnKeyCode};
constexpr std::array<std::uint32_t, 2> kMetaKeys {0x700E3, 0x700E7};
constexpr std::array<std::uint32_t, 2> kShiftKeys {0x700E1, 0x700E5};

} // namespace

// The spans view constants with static storage, so callers may keep them.
std::span<const std::uint32_t> modifierKeys(KeyboardModifier modifier)
{
    switch (modifier) {
    case KeyboardModifier::alt:
        return kAltKeys;
    case KeyboardModifier::capsLock:
        return kCapsLockKeys;
    case KeyboardModifier::control:
        return kControlKeys;
    case KeyboardModifier::fn:
        return kFnKeys;
    case KeyboardModifier::meta:
        return kMetaKeys;
    case KeyboardModifier::shift:
        return kShiftKeys;
    }
    return {};
}

std::optional<KeyboardModifier> modifierOfKey(std::uint32_t keyCode)
{
    for (KeyboardModifier modifier : enumValues<KeyboardModifier>()) {
        const auto keys = modifierKeys(modifier);
        if (std::find(keys.begin(), keys.end(), keyCode) != keys.end())
            return modifier;
    }
    return std::nullopt;
}

std::set<KeyboardModifier> hotKeyModifiers(std::uint32_t eventKey, std::span<const std::uint32_t> heldKeys)
{
    const std::optional<KeyboardModifier> own = modifierOfKey(eventKey);
    std::set<KeyboardModifier> out;
    for (std::uint32_t key : heldKeys) {
        const std::optional<KeyboardModifier> modifier = modifierOfKey(key);
        // An event key that is no modifier leaves own empty, so nothing is filtered out. For event
        // key 0x700E1 with 0x700E1, 0x700E5 and 0x700E0 held, both shift keys drop out and only
        // control remains.
        if (modifier && modifier != own)
            out.insert(*modifier);
    }
    return out;
}

} // namespace quenzit
