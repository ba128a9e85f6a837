#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>

#include "enum/enum_table.h"

namespace quenzit {

// A modifier key of a hotkey.
QUENZIT_ENUM(KeyboardModifier, alt, capsLock, control, fn, meta, shift);

// Physical key codes: 0x70000 plus the USB HID keyboard usage; the Fn key, which has no usage,
// is 0x12.
inline constexpr std::uint32_t kFnKeyCode = 0x12;

// The physical keys that count as the modifier, the left key first.
std::span<const std::uint32_t> modifierKeys(KeyboardModifier modifier);

// The modifier a physical key belongs to, if any.
std::optional<KeyboardModifier> modifierOfKey(std::uint32_t keyCode);

// The modifiers of a key event being recorded as a hotkey: every modifier one of whose keys is
// held, except the modifier the event's own key belongs to.
std::set<KeyboardModifier> hotKeyModifiers(std::uint32_t eventKey, std::span<const std::uint32_t> heldKeys);

} // namespace quenzit
