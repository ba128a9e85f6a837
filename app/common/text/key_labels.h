#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quenzit {

// The label shown for a physical key (0x70000 plus its USB HID keyboard usage; 0x12 for Fn), as
// hotkey settings display it: "A", "F1", "SPACE", "→", "CTRL". Left and right modifiers share a
// label. Keys outside the table (Insert, the numeric keypad, media keys) read "Unknown".
std::string_view keyLabel(std::uint32_t physicalKey);

// How many keys have a label of their own.
std::size_t knownKeyLabelCount();

} // namespace quenzit
